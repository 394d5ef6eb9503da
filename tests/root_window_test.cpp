// A side so far behind that every move scores at the floor of the root
// window: no root move raises alpha, so none is entered in the principal
// variation, yet the engine has legal moves and must play one. (Found by
// the FEN fuzz target: the driver took the empty answer for a finished
// game and announced a result.)
#include "search_support.h"

namespace {

class RootWindow : public SearchTest {};

bool is_legal_here(const Move& best)
{
    int in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        if (list[i].from != best.from || list[i].to != best.to || list[i].flags != best.flags)
            continue;
        if (make_move(list[i], in_check)) {
            unmake_move(list[i]);
            return true;
        }
    }
    return false;
}

TEST_F(RootWindow, ASideTenThousandDownStillMoves)
{
    const char* positions[] = {
        // The fuzzer's position: one legal move, Ka2-b1.
        "r1rqqqqq/qqq5/8/8/8/5q1q/Kb1k4/8 w - - 0 1",
        // Seven legal moves, not in check.
        "6qq/4q1q1/2q4q/5q1q/qqk3qq/8/6PP/6BK w - - 0 1",
    };
    for (const char* fen : positions) {
        set_up_position(fen);
        ASSERT_TRUE(position_is_playable()) << fen;
        unlimited_time = true;
        search_depth_limit = 2;
        Move best = think();
        EXPECT_TRUE(is_legal_here(best)) << fen << ": " << move_text(best);
    }
}

}  // namespace
