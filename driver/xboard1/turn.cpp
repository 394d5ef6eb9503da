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
    const Move best = session_search(move_search(limits_for_engine_move(), true), xboard_listener()).move;
    const EngineMove engine_move = play_engine_move(best);
    if (engine_move.played) {
        announce_move(engine_move.move);
        return;
    }
    announce_result(engine_move.in_check);
    // A new game, the engine on black; the table keeps what it learnt.
    set_up_start_position();
    engine_side = BLACK;
}
