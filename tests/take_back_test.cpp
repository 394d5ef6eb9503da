// The take-back of an ordinary move has its own quick path; here every move
// of a few rich trees is taken back and the whole position, slots, list order
// and record included, compared against what a plain take-back leaves: the
// position as it was, but for a taken piece now last in its side's list.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search_support.h"

namespace {

struct WholePosition {
    BoardCell board[120];
    uint8_t piece_list[2][PIECE_LIST_SIZE];
    StateSnapshot state;
    int side;
    int ply;
    int key_count;
};

WholePosition whole_position()
{
    WholePosition p;
    std::memcpy(p.board, board, sizeof board);
    std::memcpy(p.piece_list, piece_list, sizeof piece_list);
    p.state = live_state;
    p.side = side_to_move;
    p.ply = ply;
    p.key_count = game_key_count;
    return p;
}

// What taking move back must leave: the taken piece swaps places in its list
// with the one that was last, and the record names it.
WholePosition expected_after_take_back(WholePosition p, const Move& move)
{
    if (!(move.flags & (CAPTURE | EN_PASSANT)))
        return p;
    const int opp = p.side ^ 1;
    const int taken_sq = (move.flags & EN_PASSANT) ? move.to - pawn_steps[p.side][2] : move.to;
    BoardCell& taken = p.board[taken_sq];
    const int last_slot = p.state.piece_count[opp] - 1;
    const int last_sq = p.piece_list[opp][last_slot];
    p.board[last_sq].slot = taken.slot;
    p.piece_list[opp][taken.slot] = uint8_t(last_sq);
    taken.slot = uint8_t(last_slot);
    p.piece_list[opp][last_slot] = uint8_t(taken_sq);
    if (!(move.flags & EN_PASSANT))
        p.state.captured = uint8_t(taken.kind | taken.color << 3);
    return p;
}

testing::AssertionResult same_whole_position(const WholePosition& a, const WholePosition& b)
{
    if (std::memcmp(a.board, b.board, sizeof a.board) != 0)
        return testing::AssertionFailure() << "the board differs";
    for (int color = 0; color < 2; color++) {
        if (std::memcmp(a.piece_list[color], b.piece_list[color], a.state.piece_count[color]) != 0)
            return testing::AssertionFailure() << "the piece list of side " << color << " differs";
    }
    if (std::memcmp(&a.state, &b.state, sizeof a.state) != 0)
        return testing::AssertionFailure() << "the record differs";
    if (a.side != b.side || a.ply != b.ply || a.key_count != b.key_count)
        return testing::AssertionFailure() << "side, ply or key count differ";
    return testing::AssertionSuccess();
}

// Returns the number of moves taken back, so that a tree never walked shows.
long take_back_every_move(int depth, testing::AssertionResult& result)
{
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    long taken_back = 0;
    for (int i = 0; i < count && result; i++) {
        const Move move = list[i];
        const WholePosition before = whole_position();
        if (!make_move(move, in_check))
            continue;
        unmake_move(move);
        taken_back++;
        const WholePosition expected = expected_after_take_back(before, move);
        if (testing::AssertionResult same = same_whole_position(expected, whole_position()); !same)
            result = same << " after taking back " << move_text(move);
        // The tree below reorders lists in its own take-backs, so it is walked
        // apart from the check above.
        if (depth > 1 && make_move(move, in_check)) {
            taken_back += take_back_every_move(depth - 1, result);
            unmake_move(move);
        }
    }
    return taken_back;
}

struct TakeBackTree {
    const char* fen;
    int depth;
};

TEST(TakeBack, LeavesThePositionAsAPlainTakeBackWouldToTheSlot)
{
    const TakeBackTree trees[] = {
        // Captures of every kind, castling, promotions and en passant.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        // Black takes: the taken pieces are white.
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1", 3},
        // The last piece of a list taken, and a king that takes.
        {"8/8/8/3k4/3P4/8/8/4K3 b - - 0 1", 3},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    };
    for (const TakeBackTree& tree : trees) {
        SCOPED_TRACE(tree.fen);
        set_up_position(tree.fen);
        testing::AssertionResult result = testing::AssertionSuccess();
        EXPECT_GT(take_back_every_move(tree.depth, result), 100);
        EXPECT_TRUE(result);
    }
}

}  // namespace
