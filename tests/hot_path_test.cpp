// The quick ways of the search against the plain ones they stand in for:
// the check test after a move against the whole attack test, the moves
// passed over in check against make_move, the occupied squares against the
// board, and the move picker on keys against pick_best.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search_support.h"

namespace {

uint64_t occupied_by_board()
{
    uint64_t squares = 0;
    for (int sq = 0; sq < 120; sq++)
        if (on_board(sq) && board[sq].mask != 0)
            squares |= square_bit(sq);
    return squares;
}

// Returns the number of moves compared, so that a tree that was never walked
// shows up.
long compare_checks(int depth, std::string& line)
{
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    int in_check = side_in_check(side_to_move);
    const CheckFacts check = in_check ? find_checks() : CheckFacts{0, 0, 0};
    long compared = 0;
    for (int i = 0; i < count; i++) {
        const bool may_answer = !in_check || may_answer_check(list[i], check);
        if (!make_move(list[i], in_check))
            continue;
        EXPECT_TRUE(may_answer) << line << " " << move_text(list[i]) << " answers the check";
        const std::string here = line + " " + move_text(list[i]);
        EXPECT_EQ(occupied, occupied_by_board()) << here;
        const int whole = is_attacked(side_to_move ^ 1, king_square[side_to_move]);
        EXPECT_EQ(gives_check(list[i]), whole) << here;
        compared++;
        if (depth > 1) {
            std::string deeper = here;
            compared += compare_checks(depth - 1, deeper);
        }
        unmake_move(list[i]);
        EXPECT_EQ(occupied, occupied_by_board()) << line << " " << move_text(list[i]) << " taken back";
    }
    return compared;
}

struct CheckTree {
    const char* fen;
    int depth;
};

TEST(GivesCheck, AgreesWithTheWholeAttackTestAndNoAnswerToCheckIsPassedOver)
{
    const CheckTree trees[] = {
        // Castling, pins, en passant and promotions all over.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        // A rook check by castling either way.
        {"5k2/8/8/8/8/8/8/R3K2R w KQ - 0 1", 2},
        {"2k5/8/8/8/8/8/8/R3K2R w KQ - 0 1", 2},
        // En passant that uncovers a rook or a bishop on the king.
        {"8/8/8/K2pP2k/8/8/8/8 w - d6 0 1", 2},
        {"k7/8/8/3pP3/8/8/8/6KB w - d6 0 1", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        // Promotions to queen and knight that check, with a discovery.
        {"3k4/1P6/8/8/8/8/8/K7 w - - 0 1", 2},
        {"8/2k1P3/8/8/8/8/8/4K3 w - - 0 1", 2},
        {"r1bqkbnr/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 3},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
        // Checks by a slider to block, a knight, two pieces at once, and a
        // pawn that en passant takes.
        {"4r2k/8/8/8/8/1B6/3N4/R3K3 w Q - 0 1", 3},
        {"4r2k/8/8/8/8/3n4/2B5/R3K3 w Q - 0 1", 2},
        {"8/8/8/5k2/3pP3/8/8/2K5 b - e3 0 1", 2},
    };
    for (const CheckTree& tree : trees) {
        set_up_position(tree.fen);
        std::string line = tree.fen;
        EXPECT_GT(compare_checks(tree.depth, line), 0) << tree.fen;
    }
}

// Scores from a handful of values, so that most moves tie with others:
// the order of equal moves is where the two pickers could part.
TEST(PickNext, ChoosesAndSwapsAsPickBest)
{
    uint32_t seed = 12345;
    auto next_random = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return int(seed >> 16);
    };
    const int16_t values[] = {-1, 0, 0, 5, 700, 800, 12000, -32768, 32767};
    for (int round = 0; round < 200; round++) {
        const int count = 1 + next_random() % 60;
        std::vector<Move> plain(count);
        for (int i = 0; i < count; i++)
            plain[i] = Move{uint8_t(i), uint8_t(i + 1), values[next_random() % 9], 0};
        std::vector<Move> quick = plain;
        std::vector<int32_t> keys(count);
        make_order_keys(quick.data(), keys.data(), count);
        for (int i = 0; i < count; i++) {
            pick_best(i, plain.data(), count);
            pick_next(i, quick.data(), keys.data(), count);
            ASSERT_EQ(quick[i].from, plain[i].from) << "round " << round << " place " << i;
        }
    }
}

}  // namespace
