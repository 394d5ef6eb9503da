// The engine's turn: search, then play and announce the move, or announce
// the end of the game when there is none.
#include "driver/output.h"
#include "driver/report.h"
#include "driver/session.h"
#include "driver/xboard1/xboard1.h"
#include "movegen/movegen.h"
#include "search/think.h"

namespace {

void announce_move(const Move& move)
{
    print_text("move ");
    flush_output();
    print_move(move.from, move.to, move.flags);
    print_text("\n");
    flush_output();
}

// The engine is on move and has none: it is mated or stalemated.
void announce_result(bool in_check)
{
    print_text(result_text(in_check, side_to_move));
    print_text("\n");
    flush_output();
}

}  // namespace

void engine_turn()
{
    Move best = think(limits_for_engine_move(), xboard_listener()).move;
    bool in_check = side_in_check(side_to_move);
    Move played;
    if (play_listed_move(best.from, best.to, best.flags & PROMO_FLAGS, &played)) {
        ply = 0;
        compact_game_keys();
        announce_move(played);
        return;
    }
    announce_result(in_check);
    // A new game, the engine on black; the table keeps what it learnt.
    set_fen(START_FEN);
    engine_side = BLACK;
}
