#include "driver/driver.h"
#include "driver/output.h"
#include "movegen/movegen.h"
#include "search/search.h"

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
void announce_result(int in_check)
{
    if (!in_check)
        print_text("1/2-1/2 {Draw}\n");
    else if (side_to_move == WHITE)
        print_text("0-1 {Black Mates}\n");
    else
        print_text("1-0 {White Mates}\n");
    flush_output();
}

}  // namespace

void engine_turn()
{
    Move best = think();
    int in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        const Move& move = list[i];
        if (move.from != best.from || move.to != best.to || move.flags != best.flags)
            continue;
        if (make_move(move, in_check)) {
            ply = 0;
            compact_game_keys();
            announce_move(best);
            return;
        }
    }
    announce_result(in_check);
    // A new game, the engine on black; the table keeps what it learnt.
    set_fen(START_FEN);
    engine_side = BLACK;
}
