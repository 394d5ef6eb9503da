// A side so far behind that every move scores at the floor of the root
// window: no root move raises alpha, so none is entered in the principal
// variation, yet the engine has legal moves and must play one. (Found by
// the FEN fuzz target: the driver took the empty answer for a finished
// game and announced a result.)
#include "search_support.h"

namespace {

class RootWindow : public SearchTest {};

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
        Move best = think(depth_limits(2), xboard_listener()).move;
        EXPECT_TRUE(is_legal_here(best)) << fen << ": " << move_text(best);
    }
}

}  // namespace
