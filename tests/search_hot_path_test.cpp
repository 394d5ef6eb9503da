// The quick ways of the search against plain ones written straight from the
// rules: the quiescence search that stops at the first capture too small,
// checked against one that looks at every capture, and the scoring that
// makes the picker's keys as it goes.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "search_support.h"

namespace {

// Every capture is picked and tested on its own, the way the rules read.
int16_t plain_quiesce(int16_t alpha, int16_t beta)
{
    if ((node_count & 1023) == 0 && out_of_time())
        return ABORT_SCORE;
    if (ply > MAX_PLY - 1)
        return int16_t(evaluate());
    const bool in_check = side_in_check(side_to_move);
    int16_t stand_pat = 0;
    Move list[MOVE_LIST_SIZE];
    int count;
    if (in_check) {
        count = gen_moves(list);
    } else {
        stand_pat = lazy_eval(alpha, beta);
        if (stand_pat >= beta)
            return beta;
        if (stand_pat > alpha)
            alpha = stand_pat;
        count = gen_captures(list);
    }
    score_captures(list, count);
    int legal_count = 0;
    for (int i = 0; i < count; i++) {
        pick_best(i, list, count);
        const Move move = list[i];
        if (!in_check && piece_value[board[move.to].kind] + stand_pat + 1 < alpha)
            continue;
        if (!make_move(move, in_check))
            continue;
        node_count++;
        const int16_t v = int16_t(-plain_quiesce(int16_t(-beta), int16_t(-alpha)));
        unmake_move(move);
        if (is_abort(v))
            return ABORT_SCORE;
        if (v >= beta)
            return beta;
        legal_count++;
        if (v > alpha)
            alpha = v;
    }
    if (in_check && legal_count == 0)
        return int16_t(ply - MATE_SCORE);
    return alpha;
}

// Windows around the static evaluation, from one that prunes nothing to
// ones where only a rook or a queen taken could still count, and one no
// capture can reach.
void compare_quiesce_here(const std::string& where)
{
    const int16_t e = int16_t(evaluate());
    const int offsets[][2] = {{-10000, 10000}, {-50, 50},   {150, 400},   {350, 700},   {450, 1200},
                              {850, 1500},     {950, 2000}, {-400, -150}, {-1500, -900}};
    for (const auto& w : offsets) {
        const int16_t alpha = int16_t(w[0] == -10000 ? -10000 : e + w[0]);
        const int16_t beta = int16_t(w[1] == 10000 ? 10000 : e + w[1]);
        // A capture taken back puts its victim last in its piece list, and
        // that order decides the order of the moves listed later: both
        // searches start from the same lists.
        BoardCell cells[120];
        uint8_t lists[2][PIECE_LIST_SIZE];
        std::memcpy(cells, board, sizeof cells);
        std::memcpy(lists, piece_list, sizeof lists);
        node_count = 0;
        const int16_t plain = plain_quiesce(alpha, beta);
        const uint64_t plain_nodes = node_count;
        std::memcpy(board, cells, sizeof cells);
        std::memcpy(piece_list, lists, sizeof lists);
        node_count = 0;
        const int16_t quick = quiesce(alpha, beta);
        ASSERT_EQ(quick, plain) << where << " window " << alpha << " " << beta;
        ASSERT_EQ(node_count, plain_nodes) << where << " window " << alpha << " " << beta;
    }
}

long compare_quiesce_tree(int depth, const std::string& line)
{
    return compare_over_tree(depth, line, [](const std::string& here) {
        compare_quiesce_here(here);
        return 1L;
    });
}

// The ordering score as the rules give it, test by test.
int16_t plain_order(const Move& move, uint8_t hash_from, uint8_t hash_to)
{
    if (move.from == hash_from && move.to == hash_to)
        return 12000;
    if (move.flags & CAPTURE)
        return int16_t(victim_value[board[move.to].kind] - attacker_rank[board[move.from].kind]);
    if (move.flags & PROMO_Q)
        return 1200;
    if (move.from == killer1[ply].from && move.to == killer1[ply].to)
        return 800;
    if (move.from == killer2[ply].from && move.to == killer2[ply].to)
        return 750;
    if (move.flags & PROMO_N)
        return 710;
    return int16_t(history[move.from][move.to] < 700 ? history[move.from][move.to] : 700);
}

uint32_t next_random(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
}

// Killers, history and the hash move drawn from the list itself, so that
// every rule meets moves it applies to.
void compare_scores_here(const std::string& where, uint32_t& seed)
{
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    if (count == 0)
        return;
    killer1[ply] = list[next_random(seed) % count];
    killer2[ply] = next_random(seed) % 4 == 0 ? killer1[ply] : list[next_random(seed) % count];
    for (int i = 0; i < count; i++)
        history[list[i].from][list[i].to] = int32_t(next_random(seed) % 1000);
    const Move& hashed = list[next_random(seed) % count];
    const uint8_t hash_from = next_random(seed) % 3 == 0 ? 0 : hashed.from;
    const uint8_t hash_to = hash_from == 0 ? 0 : hashed.to;

    int32_t keys[MOVE_LIST_SIZE + KEY_PADDING];
    int32_t largest = order_move_keys(hash_from, hash_to, list, keys, count);
    int32_t plain_largest = INT32_MIN;
    for (int i = 0; i < count; i++) {
        const int16_t plain = plain_order(list[i], hash_from, hash_to);
        ASSERT_EQ(keys[i], order_key(plain, i)) << where << " " << move_text(list[i]);
        plain_largest = keys[i] > plain_largest ? keys[i] : plain_largest;
    }
    EXPECT_EQ(largest, plain_largest) << where;

    largest = score_capture_keys(list, keys, count);
    plain_largest = INT32_MIN;
    for (int i = 0; i < count; i++) {
        const int16_t plain = (list[i].flags & CAPTURE) ? plain_order(list[i], 0, 0) : int16_t(0);
        ASSERT_EQ(keys[i], order_key(plain, i)) << where << " " << move_text(list[i]);
        plain_largest = keys[i] > plain_largest ? keys[i] : plain_largest;
    }
    EXPECT_EQ(largest, plain_largest) << where;
}

long compare_scores_tree(int depth, const std::string& line, uint32_t& seed)
{
    compare_scores_here(line, seed);
    long compared = 1;
    if (depth == 0)
        return compared;
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < count; i++) {
        if (!make_move(list[i], in_check))
            continue;
        ply++;
        compared += compare_scores_tree(depth - 1, line + " " + move_text(list[i]), seed);
        ply--;
        unmake_move(list[i]);
    }
    return compared;
}

using OrderingHotPath = SearchTest;

TEST_F(OrderingHotPath, ScoresAndKeysMadeTogetherAreThoseOfTheRules)
{
    const char* fens[] = {
        // Promotions with and without capture, to every piece, and checks.
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        // Castling, en passant and captures of every kind.
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k3/1P6/8/3Pp3/n7/8/8/3Q2K1 w - e6 0 1",
    };
    uint32_t seed = 2024;
    for (const char* fen : fens) {
        set_up_position(fen);
        EXPECT_GT(compare_scores_tree(2, fen, seed), 1) << fen;
    }
}

using QuiesceHotPath = SearchTest;

TEST_F(QuiesceHotPath, DeltaPruningThatStopsCountsTheSameNodesAsTheOneThatLooksAtEveryCapture)
{
    const char* fens[] = {
        // Captures of every kind of victim, en passant and promotions.
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r1bqkbnr/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/R3K1NR w KQkq - 4 4",
        // A quiet queen promotion and an en passant capture, both worth
        // nothing, beside a capture of a knight.
        "1n6/P7/8/3pP3/8/8/5k2/K7 w - d6 0 1",
        // Nine pawns on one side, knights checking and to be taken.
        "4k3/pp1ppppp/p7/1P6/8/Pnn5/P1PPPPPP/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        set_up_position(fen);
        EXPECT_GT(compare_quiesce_tree(2, fen), 1) << fen;
    }
}

// The rook could take the king, which counts for nothing; the pawn can take
// a queen. The queen must still be taken when the king's capture is passed
// over.
TEST_F(QuiesceHotPath, ACaptureOfTheKingPassedOverDoesNotStopTheOthers)
{
    set_up_position("R3k3/8/8/8/8/3q4/4P3/5K2 w - - 0 1");
    const int16_t stand_pat = lazy_eval(-10000, 10000);
    const int16_t alpha = int16_t(stand_pat + 200);
    node_count = 0;
    const int16_t score = quiesce(alpha, int16_t(alpha + 100));
    EXPECT_GT(node_count, 0u);
    EXPECT_EQ(score, int16_t(alpha + 100));
}

}  // namespace
