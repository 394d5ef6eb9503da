// Chess960: castling rights that name their rooks, read in Shredder-FEN
// and X-FEN, the king and rook on the standard game's squares after
// castling, and the rules of the empty and attacked squares, checked by
// the move trees of shuffled starts, double shuffles and positions a few
// moves in, where the rights have changed in every way.
#include <gtest/gtest.h>

#include <string>

#include "movegen/movegen.h"
#include "position/position.h"
#include "position_check.h"

namespace {

// The counts were made by Debian's stockfish (15.1), with
// "setoption name UCI_Chess960 value true", "position fen FEN" and
// "go perft DEPTH", for each FEN in both of its forms, which gave the same
// count. The positions a few moves in are stockfish's after short lines
// ("position fen START moves ...") from starts of tools/chess960-book. These
// counts include bishop and rook promotions, which the engine does not
// generate: no tree here reaches a promotion.
struct ShuffledPerft {
    const char* shredder_fen;
    const char* x_fen;
    int depth;
    uint64_t leaves;
};

const ShuffledPerft SHUFFLED_PERFTS[] = {
    // The standard start.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    // Starts of tools/chess960-book -count 14 -seed 7.
    {"nrqkbrnb/pppppppp/8/8/8/8/PPPPPPPP/NRQKBRNB w FBfb - 0 1",
     "nrqkbrnb/pppppppp/8/8/8/8/PPPPPPPP/NRQKBRNB w KQkq - 0 1", 4, 163311},
    {"nrnqbbkr/pppppppp/8/8/8/8/PPPPPPPP/NRNQBBKR w HBhb - 0 1",
     "nrnqbbkr/pppppppp/8/8/8/8/PPPPPPPP/NRNQBBKR w KQkq - 0 1", 4, 167750},
    {"rbbqnnkr/pppppppp/8/8/8/8/PPPPPPPP/RBBQNNKR w HAha - 0 1",
     "rbbqnnkr/pppppppp/8/8/8/8/PPPPPPPP/RBBQNNKR w KQkq - 0 1", 4, 204305},
    {"rnkrbbnq/pppppppp/8/8/8/8/PPPPPPPP/RNKRBBNQ w DAda - 0 1",
     "rnkrbbnq/pppppppp/8/8/8/8/PPPPPPPP/RNKRBBNQ w KQkq - 0 1", 4, 196231},
    {"bnnbrqkr/pppppppp/8/8/8/8/PPPPPPPP/BNNBRQKR w HEhe - 0 1",
     "bnnbrqkr/pppppppp/8/8/8/8/PPPPPPPP/BNNBRQKR w KQkq - 0 1", 4, 194525},
    {"nnrkbbqr/pppppppp/8/8/8/8/PPPPPPPP/NNRKBBQR w HChc - 0 1",
     "nnrkbbqr/pppppppp/8/8/8/8/PPPPPPPP/NNRKBBQR w KQkq - 0 1", 4, 196075},
    {"rbknbrqn/pppppppp/8/8/8/8/PPPPPPPP/RBKNBRQN w FAfa - 0 1",
     "rbknbrqn/pppppppp/8/8/8/8/PPPPPPPP/RBKNBRQN w KQkq - 0 1", 4, 167806},
    {"rbbnknqr/pppppppp/8/8/8/8/PPPPPPPP/RBBNKNQR w HAha - 0 1",
     "rbbnknqr/pppppppp/8/8/8/8/PPPPPPPP/RBBNKNQR w KQkq - 0 1", 4, 203087},
    {"bbqnrnkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNRNKR w HEhe - 0 1",
     "bbqnrnkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNRNKR w KQkq - 0 1", 4, 203888},
    {"nrbkrbnq/pppppppp/8/8/8/8/PPPPPPPP/NRBKRBNQ w EBeb - 0 1",
     "nrbkrbnq/pppppppp/8/8/8/8/PPPPPPPP/NRBKRBNQ w KQkq - 0 1", 4, 163365},
    {"rbbqnkrn/pppppppp/8/8/8/8/PPPPPPPP/RBBQNKRN w GAga - 0 1",
     "rbbqnkrn/pppppppp/8/8/8/8/PPPPPPPP/RBBQNKRN w KQkq - 0 1", 4, 202437},
    {"nnrqbkrb/pppppppp/8/8/8/8/PPPPPPPP/NNRQBKRB w GCgc - 0 1",
     "nnrqbkrb/pppppppp/8/8/8/8/PPPPPPPP/NNRQBKRB w KQkq - 0 1", 4, 194855},
    {"brkrnqnb/pppppppp/8/8/8/8/PPPPPPPP/BRKRNQNB w DBdb - 0 1",
     "brkrnqnb/pppppppp/8/8/8/8/PPPPPPPP/BRKRNQNB w KQkq - 0 1", 4, 196092},
    {"rnbqknrb/pppppppp/8/8/8/8/PPPPPPPP/RNBQKNRB w GAga - 0 1",
     "rnbqknrb/pppppppp/8/8/8/8/PPPPPPPP/RNBQKNRB w KQkq - 0 1", 4, 201561},
    // Double shuffles: tools/chess960-book -double -count 4 -seed 3.
    {"rqnkrbbn/pppppppp/8/8/8/8/PPPPPPPP/BNRKQNRB w GCea - 0 1",
     "rqnkrbbn/pppppppp/8/8/8/8/PPPPPPPP/BNRKQNRB w KQkq - 0 1", 4, 198467},
    {"nrbbqnkr/pppppppp/8/8/8/8/PPPPPPPP/RNKBNQBR w HAhb - 0 1",
     "nrbbqnkr/pppppppp/8/8/8/8/PPPPPPPP/RNKBNQBR w KQkq - 0 1", 4, 186144},
    {"rkrbbnqn/pppppppp/8/8/8/8/PPPPPPPP/NRKRBBNQ w DBca - 0 1",
     "rkrbbnqn/pppppppp/8/8/8/8/PPPPPPPP/NRKRBBNQ w KQkq - 0 1", 4, 163727},
    {"qrbbnknr/pppppppp/8/8/8/8/PPPPPPPP/RNQKBBRN w GAhb - 0 1",
     "qrbbnknr/pppppppp/8/8/8/8/PPPPPPPP/RNQKBBRN w KQkq - 0 1", 4, 182965},
    // From RBBQNNKR: a rook moved; the king moved; a rook taken; White
    // castled (the king stays on g1); both castled; one castled, then a
    // rook moved on the other side.
    {"rbbqnnkr/ppppppp1/8/7p/7P/7R/PPPPPPP1/RBBQNNK1 b Aha - 1 2",
     "rbbqnnkr/ppppppp1/8/7p/7P/7R/PPPPPPP1/RBBQNNK1 b Qkq - 1 2", 4, 460316},
    {"rbbqnnkr/1ppppppp/8/p7/5P2/8/PPPPPKPP/RBBQNN1R b ha - 1 2",
     "rbbqnnkr/1ppppppp/8/p7/5P2/8/PPPPPKPP/RBBQNN1R b kq - 1 2", 4, 306518},
    {"rbbqnnkB/1ppppp1p/p5p1/8/8/1P6/P1PPPPPP/RB1QNNKR b HAa - 0 3",
     "rbbqnnkB/1ppppp1p/p5p1/8/8/1P6/P1PPPPPP/RB1QNNKR b KQq - 0 3", 4, 316212},
    {"rbbqn1kr/pppppppp/4n3/8/8/4N3/PPPPPPPP/RBBQNRK1 b ha - 3 2",
     "rbbqn1kr/pppppppp/4n3/8/8/4N3/PPPPPPPP/RBBQNRK1 b kq - 3 2", 4, 275287},
    {"rbbqnrk1/pppppppp/4n3/8/8/4N3/PPPPPPPP/RBBQNRK1 w - - 4 3",
     "rbbqnrk1/pppppppp/4n3/8/8/4N3/PPPPPPPP/RBBQNRK1 w - - 4 3", 4, 237437},
    {"1bbqn1kr/1ppppppp/r3n3/p7/P7/4N3/1PPPPPPP/RBBQNRK1 w h - 1 4",
     "1bbqn1kr/1ppppppp/r3n3/p7/P7/4N3/1PPPPPPP/RBBQNRK1 w k - 1 4", 4, 405689},
    // Set up to try one rule each: king on g1 with rooks on b and h; the
    // rook jumping the king (b1, a1); a rook that shields only until it
    // moves; two rooks on one side (X-FEN names the inner one by file);
    // rights on one side only.
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1", 4, 237166},
    {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1",
     4, 317199},
    {"4k3/8/8/8/8/8/8/rR3K2 w B - 0 1", "4k3/8/8/8/8/8/8/rR3K2 w Q - 0 1", 5, 375633},
    {"4k3/8/8/8/8/8/8/R3K1RR w G - 0 1", "4k3/8/8/8/8/8/8/R3K1RR w G - 0 1", 5, 894953},
    {"rr1k1r2/8/8/8/8/8/8/2R1K1R1 w GCb - 0 1", "rr1k1r2/8/8/8/8/8/8/2R1K1R1 w KQb - 0 1", 4, 378837},
    // A few moves into other starts: kings moved, castled with the king
    // crossing three squares, rooks moved and taken.
    {"nrbkrbnq/pp1ppppp/2p5/8/8/2P5/PPKPPPPP/NRB1RBNQ b eb - 1 2",
     "nrbkrbnq/pp1ppppp/2p5/8/8/2P5/PPKPPPPP/NRB1RBNQ b kq - 1 2", 4, 227217},
    {"nrbkr2q/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/NRB2RKQ b eb - 5 4",
     "nrbkr2q/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/NRB2RKQ b kq - 5 4", 4, 772344},
    {"nrb2rkq/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/NRB2RKQ w - - 6 5",
     "nrb2rkq/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/NRB2RKQ w - - 6 5", 4, 481910},
    {"nr1krbnq/pbpppppp/1p6/8/8/1P6/PBPPPPPP/NR1KRBNQ w EBeb - 2 3",
     "nr1krbnq/pbpppppp/1p6/8/8/1P6/PBPPPPPP/NR1KRBNQ w KQkq - 2 3", 4, 522332},
    {"bnnbrqkB/pppppp1p/6p1/8/8/1P6/P1PPPPPP/1NNBRQKR b HEe - 0 2",
     "bnnbrqkB/pppppp1p/6p1/8/8/1P6/P1PPPPPP/1NNBRQKR b KQq - 0 2", 4, 313604},
    {"bnnb1qkr/pppp1ppp/4r3/4p3/4P3/4R3/PPPP1PPP/BNNB1QKR w Hh - 2 3",
     "bnnb1qkr/pppp1ppp/4r3/4p3/4P3/4R3/PPPP1PPP/BNNB1QKR w Kk - 2 3", 4, 1934986},
    {"bnnbr1kr/ppppp1pp/5q2/5p2/5P2/5Q2/PPPPPKPP/BNNBR2R b he - 3 3",
     "bnnbr1kr/ppppp1pp/5q2/5p2/5P2/5Q2/PPPPPKPP/BNNBR2R b kq - 3 3", 4, 1575072},
    {"rkrbbnqn/ppp1pppp/3p4/8/8/2P5/PP1PPPPP/NRKRBBNQ w DBca - 0 2",
     "rkrbbnqn/ppp1pppp/3p4/8/8/2P5/PP1PPPPP/NRKRBBNQ w KQkq - 0 2", 4, 248155},
    {"qrbbn1nr/pppp1pkp/6p1/4p3/4P3/6P1/PPPP1PBP/RNQKB1RN w GA - 2 4",
     "qrbbn1nr/pppp1pkp/6p1/4p3/4P3/6P1/PPPP1PBP/RNQKB1RN w KQ - 2 4", 4, 279119},
    {"qrbbnknr/pppppppp/8/8/8/2N5/PPPPPPPP/R1QKBBRN b GAhb - 1 1",
     "qrbbnknr/pppppppp/8/8/8/2N5/PPPPPPPP/R1QKBBRN b KQkq - 1 1", 4, 233313},
    // A king in the corner crosses six squares to g1 (or h8 to c8: five).
    {"4k3/8/8/8/8/8/8/K6R w H - 0 1", "4k3/8/8/8/8/8/8/K6R w K - 0 1", 4, 7097},
    {"r6k/8/8/8/8/8/8/4K3 b a - 0 1", "r6k/8/8/8/8/8/8/4K3 b q - 0 1", 4, 7096},
};

// Over this many leaves a tree is left to optimised builds.
constexpr uint64_t LARGEST_UNOPTIMISED_TREE = 250000;
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr bool OPTIMISED = true;
#else
constexpr bool OPTIMISED = false;
#endif

void set_up_shuffled(const char* fen)
{
    set_up_position(START_FEN);
    ASSERT_EQ(set_fen(fen, nullptr, SHUFFLED_CASTLING), 0) << fen;
    ASSERT_TRUE(position_is_playable()) << fen;
}

uint64_t count_leaves(int depth)
{
    if (depth == 0)
        return 1;
    Move list[MOVE_LIST_SIZE];
    const int n = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n; i++) {
        if (make_board_move(list[i], in_check)) {
            leaves += count_leaves(depth - 1);
            unmake_move(list[i]);
        }
    }
    return leaves;
}

TEST(Chess960, TreesMatchAnotherEngineInBothFenForms)
{
    for (const ShuffledPerft& c : SHUFFLED_PERFTS) {
        if (!OPTIMISED && c.leaves > LARGEST_UNOPTIMISED_TREE)
            continue;
        for (const char* fen : {c.shredder_fen, c.x_fen}) {
            SCOPED_TRACE(std::string(fen) + " depth " + std::to_string(c.depth));
            set_up_shuffled(fen);
            EXPECT_EQ(count_leaves(c.depth), c.leaves);
        }
    }
}

// Every move keeps the key and the evaluation's terms as they would be
// worked out afresh, and its unmake gives the position back whole.
void check_tree(int depth)
{
    if (depth == 0)
        return;
    Move list[MOVE_LIST_SIZE];
    const int n = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < n; i++) {
        const PositionRecord before = record_position();
        if (!make_move(list[i], in_check))
            continue;
        ASSERT_EQ(live_state.hash_key, compute_hash_key());
        const PieceTerms kept = live_piece_terms();
        const PieceTerms fresh = compute_piece_terms();
        ASSERT_EQ(kept.square_score[WHITE], fresh.square_score[WHITE]);
        ASSERT_EQ(kept.square_score[BLACK], fresh.square_score[BLACK]);
        ASSERT_EQ(kept.diagonal_sliders, fresh.diagonal_sliders);
        check_tree(depth - 1);
        unmake_move(list[i]);
        ASSERT_TRUE(same_position(before, record_position()));
    }
}

TEST(Chess960, MovesKeepTheKeyAndTermsAndUnmakeWhole)
{
    for (const ShuffledPerft& c : SHUFFLED_PERFTS) {
        SCOPED_TRACE(c.shredder_fen);
        set_up_shuffled(c.shredder_fen);
        check_tree(2);
    }
}

// The castling move of a right, played: where king and rook end.
struct CastlingCase {
    const char* fen;
    int right;
    int king_to;
    int rook_to;
};

const CastlingCase CASTLING_CASES[] = {
    // The king stays where it is, the rook crosses to f1.
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", WHITE_KINGSIDE, G1, F1},
    // The king on g1 crosses to c1, the rook from b1 to d1.
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", WHITE_QUEENSIDE, C1, D1},
    // The rook jumps over the king: king b1 to c1, rook a1 to d1.
    {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R b HAha - 0 1", BLACK_QUEENSIDE, C8, D8},
    // The rook already stands on its square: only the king moves.
    {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", WHITE_KINGSIDE, G1, F1},
    // The rook stands on the king's square to be, an outer rook beside it.
    {"4k3/8/8/8/8/8/8/R3K1RR w G - 0 1", WHITE_KINGSIDE, G1, F1},
    // The farthest a king can go: from the corner across six squares.
    {"4k3/8/8/8/8/8/8/K6R w H - 0 1", WHITE_KINGSIDE, G1, F1},
};

TEST(Chess960, CastlingPutsKingAndRookOnTheStandardSquares)
{
    for (const CastlingCase& c : CASTLING_CASES) {
        SCOPED_TRACE(std::string(c.fen) + " right " + std::to_string(c.right));
        set_up_shuffled(c.fen);
        const CastlingRule& rule = castling_rules[right_index(c.right)];
        Move played;
        ASSERT_TRUE(play_listed_move(rule.king_from, rule.move_to, 0, &played));
        EXPECT_EQ(played.flags & CASTLE_FLAGS, c.right);
        const int side = right_color(right_index(c.right));
        EXPECT_TRUE(board[c.king_to].kind == KING && board[c.king_to].color == side);
        EXPECT_TRUE(board[c.rook_to].kind == ROOK && board[c.rook_to].color == side);
        EXPECT_EQ(live_state.king_square[side], c.king_to);
        EXPECT_EQ(live_state.castle_rights & (side == WHITE ? 0x3 : 0xC), 0);
        EXPECT_EQ(live_state.hash_key, compute_hash_key());
    }
}

// Positions where a right is held but castling is not legal.
const char* const REFUSED_CASTLINGS[] = {
    // The rook on b1 shields c1 from the rook on a1 only until it moves.
    "4k3/8/8/8/8/8/8/rR3K2 w B - 0 1",
    // A square the rook crosses is taken, though the king's path is clear.
    "4k3/8/8/8/8/8/8/RN2K3 w A - 0 1",
    // The king's square to be is attacked, the king itself is not.
    "4k1r1/8/8/8/8/8/8/4K2R w H - 0 1",
};

TEST(Chess960, CastlingIsRefusedWhereTheRulesForbidIt)
{
    for (const char* fen : REFUSED_CASTLINGS) {
        SCOPED_TRACE(fen);
        set_up_shuffled(fen);
        ASSERT_NE(live_state.castle_rights, 0);
        Move list[MOVE_LIST_SIZE];
        const int n = gen_moves(list);
        int castlings = 0;
        for (int i = 0; i < n; i++) {
            if ((list[i].flags & CASTLE_FLAGS) && make_move(list[i], side_in_check(side_to_move))) {
                castlings++;
                unmake_move(list[i]);
            }
        }
        EXPECT_EQ(castlings, 0);
    }
}

// The standard game's castling keeps its move: the king to g1 or c1.
TEST(Chess960, StandardCastlingIsTheKingsMoveToItsSquare)
{
    set_up_shuffled("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
    EXPECT_EQ(castling_rules[right_index(WHITE_KINGSIDE)].move_to, G1);
    EXPECT_EQ(castling_rules[right_index(WHITE_QUEENSIDE)].move_to, C1);
    // Where the king stands on its square or beside it, the move names
    // the rook, apart from the king's own steps.
    set_up_shuffled("1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1");
    EXPECT_EQ(castling_rules[right_index(WHITE_KINGSIDE)].move_to, H1);
    set_up_shuffled("rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1");
    EXPECT_EQ(castling_rules[right_index(WHITE_QUEENSIDE)].move_to, A1);
    EXPECT_EQ(castling_rules[right_index(WHITE_KINGSIDE)].move_to, G1);
}

// A right whose king or rook is not there, or two for one side, or a
// letter of no file: the reader complains.
const char* const UNFIT_RIGHTS[] = {
    "4k3/8/8/8/8/8/8/4K3 w K - 0 1",      // no rook on the king's h-side
    "4k3/8/8/8/8/8/8/4K2R w G - 0 1",     // no rook on the g-file
    "4k3/8/8/8/8/8/4K3/7R w H - 0 1",     // the king is off its back rank
    "4k3/8/8/8/8/8/8/4K1RR w HG - 0 1",   // two rights on one side
    "4k3/8/8/8/8/8/8/R3K2R w HAZ - 0 1",  // Z is no file
};

TEST(Chess960, RightsThatDoNotFitAreRefused)
{
    set_up_position(START_FEN);
    for (const char* fen : UNFIT_RIGHTS)
        EXPECT_GT(set_fen(fen, nullptr, SHUFFLED_CASTLING), 0) << fen;
}

}  // namespace
