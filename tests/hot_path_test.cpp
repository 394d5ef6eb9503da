// The quick ways of the search against the plain ones they stand in for:
// the check test after a move against the whole attack test, the moves
// passed over in check against make_move, the occupied squares (all and
// White's) and the evaluation's terms against the board, the evaluation against a plain walk
// over the piece lists, and the move picker on keys against pick_best.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "eval/eval.h"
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

uint64_t white_by_board()
{
    uint64_t squares = 0;
    for (int sq = 0; sq < 120; sq++)
        if (on_board(sq) && (board[sq].mask & MASK_WHITE))
            squares |= square_bit(sq);
    return squares;
}

// A move passed over in check is one that make_move refuses, and passing
// it over leaves the board and the piece lists as the refusal does.
void expect_passed_over_as_refused(Move move, const std::string& here)
{
    static SavedPosition before;
    save_position(before);
    EXPECT_FALSE(make_move(move, true)) << here << " answers the check";
    static SavedPosition refused;
    save_position(refused);
    restore_position(before);
    reorder_as_if_taken_back(move);
    EXPECT_EQ(std::memcmp(piece_list, refused.piece_list, sizeof piece_list), 0) << here;
    EXPECT_EQ(std::memcmp(board, refused.board, sizeof board), 0) << here;
}

// Returns the number of moves compared, so that a tree that was never walked
// shows up.
long compare_checks(int depth, std::string& line)
{
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    bool in_check = side_in_check(side_to_move);
    const CheckFacts check = in_check ? find_checks() : CheckFacts{0, 0, 0};
    long compared = 0;
    for (int i = 0; i < count; i++) {
        const std::string here = line + " " + move_text(list[i]);
        if (in_check && !may_answer_check(list[i], check)) {
            expect_passed_over_as_refused(list[i], here);
            continue;
        }
        if (!make_move(list[i], in_check))
            continue;
        EXPECT_EQ(live_state.occupied, occupied_by_board()) << here;
        EXPECT_EQ(live_state.white_occupied, white_by_board()) << here;
        const int whole = is_attacked(side_to_move ^ 1, live_state.king_square[side_to_move]);
        EXPECT_EQ(gives_check(list[i]), whole) << here;
        compared++;
        if (depth > 1) {
            std::string deeper = here;
            compared += compare_checks(depth - 1, deeper);
        }
        unmake_move(list[i]);
        EXPECT_EQ(live_state.occupied, occupied_by_board())
            << line << " " << move_text(list[i]) << " taken back";
        EXPECT_EQ(live_state.white_occupied, white_by_board())
            << line << " " << move_text(list[i]) << " taken back";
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

// --- the evaluation ---------------------------------------------------------

int plain_bishop_mobility(int sq)
{
    int seen = 0;
    for (int step : {15, -15, 17, -17})
        for (int to = sq + step; on_board(to) && board[to].kind == NONE; to += step)
            seen++;
    return 3 * seen;
}

// The evaluation as one walk over each piece list and one over each list of
// pawns, the first eight pawns of the piece list.
int plain_evaluation()
{
    int32_t non_pawn[2] = {0, 0};
    int bishops[2] = {0, 0};
    int pawn_squares[2][8];
    int listed[2] = {0, 0};
    int pawns[2] = {0, 0};
    int file_count[2][10] = {};
    int rear_rank[2][10];
    for (int i = 0; i < 10; i++) {
        rear_rank[WHITE][i] = 8;
        rear_rank[BLACK][i] = 0;
    }
    int32_t positional = 0;
    for (int color = 0; color < 2; color++) {
        const int sign = color == WHITE ? 1 : -1;
        for (int i = 0; i < live_state.piece_count[color]; i++) {
            const int sq = piece_list[color][i];
            const int file = file_of(sq) + 1;
            const int rank = rank_of(sq);
            switch (board[sq].kind) {
            case PAWN:
                positional += sign * pawn_table[color][sq];
                pawns[color]++;
                if (listed[color] < 8)
                    pawn_squares[color][listed[color]++] = sq;
                file_count[color][file]++;
                if (color == WHITE && rank < rear_rank[WHITE][file])
                    rear_rank[WHITE][file] = rank;
                if (color == BLACK && rank > rear_rank[BLACK][file])
                    rear_rank[BLACK][file] = rank;
                break;
            case KNIGHT:
                positional += sign * knight_table[color][sq];
                non_pawn[color] += 305;
                break;
            case BISHOP:
                bishops[color]++;
                positional += sign * plain_bishop_mobility(sq);
                non_pawn[color] += 305;
                break;
            case ROOK:
                positional += sign * rook_table[color][sq];
                non_pawn[color] += 500;
                break;
            case QUEEN: non_pawn[color] += 900; break;
            default: break;
            }
        }
    }
    if (pawns[WHITE] == 0 && pawns[BLACK] == 0 && non_pawn[WHITE] <= 305 && non_pawn[BLACK] <= 305)
        return 0;
    const bool endgame = non_pawn[WHITE] <= 1525 && non_pawn[BLACK] <= 1525;
    int32_t score = live_state.material[WHITE] - live_state.material[BLACK] + positional;
    score += (bishops[WHITE] >= 2 ? 30 : 0) - (bishops[BLACK] >= 2 ? 30 : 0);
    for (int color = 0; color < 2; color++) {
        const int sign = color == WHITE ? 1 : -1;
        for (int i = 0; i < listed[color]; i++) {
            const int f = file_of(pawn_squares[color][i]);
            const int r = rank_of(pawn_squares[color][i]);
            if (file_count[color][f + 1] > 1)
                score -= sign * 15;
            if (file_count[color][f] == 0 && file_count[color][f + 2] == 0)
                score -= sign * 15;
            bool passed = true;
            for (int j = f; j <= f + 2; j++)
                passed = passed && (color == WHITE ? r >= rear_rank[BLACK][j] : r <= rear_rank[WHITE][j]);
            if (passed)
                score += color == WHITE ? 10 * r : -(70 - 10 * r);
        }
    }
    const int wk = live_state.king_square[WHITE];
    const int bk = live_state.king_square[BLACK];
    if (endgame) {
        score += king_end_table[wk] - king_end_table[bk];
    } else {
        score += king_table[WHITE][wk] - king_table[BLACK][bk];
        if (king_table[WHITE][wk] > 0)
            for (int s = wk + 15; s <= wk + 17; s++)
                score += board[s].mask == 0x41 ? 10 : 0;
        if (king_table[BLACK][bk] > 0)
            for (int s = bk - 17; s <= bk - 15; s++)
                score -= board[s].mask == 0x81 ? 10 : 0;
    }
    return side_to_move == WHITE ? score : -score;
}

bool same_terms(const PieceTerms& a, const PieceTerms& b)
{
    return a.square_score[WHITE] == b.square_score[WHITE] && a.square_score[BLACK] == b.square_score[BLACK] &&
           a.pawn_files[WHITE] == b.pawn_files[WHITE] && a.pawn_files[BLACK] == b.pawn_files[BLACK] &&
           a.diagonal_sliders == b.diagonal_sliders;
}

// Every position of the tree, and every one given back by an unmake: the
// terms the moves keep against the board, the evaluation against the plain
// one. Returns the number of positions compared.
long compare_evaluations(int depth, const std::string& line, bool exact_terms)
{
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    long compared = 0;
    for (int i = 0; i < count; i++) {
        if (!make_move(list[i], in_check))
            continue;
        const std::string here = line + " " + move_text(list[i]);
        EXPECT_TRUE(!exact_terms || same_terms(live_piece_terms(), compute_piece_terms())) << here;
        EXPECT_EQ(evaluate(), plain_evaluation()) << here;
        compared++;
        if (depth > 1)
            compared += compare_evaluations(depth - 1, here, exact_terms);
        unmake_move(list[i]);
        EXPECT_TRUE(!exact_terms || same_terms(live_piece_terms(), compute_piece_terms()))
            << here << " taken back";
    }
    return compared;
}

TEST(Evaluation, TermsKeptByTheMovesAndTheScoreAgreeWithThePlainWays)
{
    const CheckTree trees[] = {
        // Castling both ways, en passant, pins, bishops and queens taken.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        // Promotions to queen and knight, with captures of pieces of every
        // kind, black castling both ways.
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
        // Pawns racing, en passant on either side, an endgame.
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        {"8/8/8/5k2/3pP3/8/8/2K5 b - e3 0 1", 4},
        // Nine pawns a side, knights to take them: the structure is then
        // judged in the order of piece lists that the captures shuffle.
        {"rn2k1nr/pppppppp/1p6/8/3N4/1P2n3/PPPPPPPP/RN2K2R w KQkq - 0 1", 3},
        // A lone minor piece each, pawns about to be taken or promoted: the
        // bare-material rule on and off.
        {"8/8/3bk3/8/2B5/4K3/5P2/8 w - - 0 1", 4},
        {"4k3/1P6/8/3n4/8/8/8/4K1N1 b - - 0 1", 4},
    };
    for (const CheckTree& tree : trees) {
        set_up_position(tree.fen);
        EXPECT_TRUE(same_terms(live_piece_terms(), compute_piece_terms())) << tree.fen;
        EXPECT_EQ(evaluate(), plain_evaluation()) << tree.fen;
        EXPECT_GT(compare_evaluations(tree.depth, tree.fen, true), 0) << tree.fen;
    }
}

// Every square, empty or not, of every position two moves deep.
long compare_mobility(int depth, const std::string& line)
{
    return compare_over_tree(depth, line, [](const std::string& here) {
        long compared = 0;
        for (int sq = 0; sq < 120; sq++) {
            if (!on_board(sq))
                continue;
            EXPECT_EQ(bishop_mobility(sq), plain_bishop_mobility(sq)) << here << " square " << sq;
            compared++;
        }
        return compared;
    });
}

TEST(Evaluation, BishopMobilityAgreesWithAWalkAlongTheDiagonals)
{
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "7B/8/8/8/8/8/8/1K5k w - - 0 1"}) {
        set_up_position(fen);
        EXPECT_GT(compare_mobility(2, fen), 0) << fen;
    }
}

// The opponent's rook or bishop promotion is the queen promotion rewritten
// where it stands, behind the moves' back. A bishop each for the new one to
// pair with; White's can reach the promotion square once the new piece has
// left it.
TEST(Evaluation, FollowsAPromotionRewrittenIntoARookOrABishop)
{
    const char* fen = "1k6/4P3/b7/1B6/8/8/8/4K3 w - - 0 1";
    for (const char* line : {"e7e8r\n", "e7e8b\n"}) {
        set_up_position(fen);
        ASSERT_EQ(enter_move(line), 1) << line;
        EXPECT_EQ(evaluate(), plain_evaluation()) << line;
        EXPECT_GT(compare_evaluations(3, line, false), 0) << line;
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
        std::vector<int32_t> keys(count + KEY_PADDING);
        make_order_keys(quick.data(), keys.data(), count);
        for (int i = 0; i < count; i++) {
            pick_best(i, plain.data(), count);
            pick_next(i, quick.data(), keys.data(), count);
            ASSERT_EQ(quick[i].from, plain[i].from) << "round " << round << " place " << i;
        }
    }
}

}  // namespace
