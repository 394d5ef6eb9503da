// The quiescence search, its lazy stand pat and its clock poll.
#include "eval/eval.h"
#include "search_support.h"

namespace {

// White is mated (the fool's mate).
constexpr const char* MATED_FEN = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
// Many captures for both sides.
constexpr const char* TACTICAL_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

using Quiescence = SearchTest;

TEST_F(Quiescence, MatedInCheckScoresPlyMinusMateWhateverTheWindow)
{
    set_up_position(MATED_FEN);
    const int16_t windows[][2] = {{-10000, 10000}, {-50, 50}, {9000, 9500}, {-9999, -9998}};
    for (const auto& w : windows) {
        ply = 3;
        EXPECT_EQ(quiesce(w[0], w[1]), 3 - 10000) << w[0] << " " << w[1];
        EXPECT_EQ(ply, 3);
    }
}

TEST_F(Quiescence, EvasionsThatFailLowReturnTheIncomingAlphaNotAStandPat)
{
    // Every way out of the rook's check loses the queen.
    set_up_position("4r2k/8/8/1b6/Q7/8/8/4K3 w - - 0 1");
    ASSERT_GT(evaluate(), -300);
    EXPECT_EQ(quiesce(-300, 300), -300);
    EXPECT_GT(node_count, 4u);
}

TEST_F(Quiescence, WithoutCapturesTheStandPatIsClampedToTheWindow)
{
    set_up_position("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    int16_t e = int16_t(evaluate());
    struct {
        int16_t alpha, beta, result;
    } const cases[] = {
        {int16_t(e - 10), int16_t(e + 10), e},
        {int16_t(e - 20), e, e},  // stand pat at beta returns beta
        {int16_t(e - 20), int16_t(e - 5), int16_t(e - 5)},
        {int16_t(e + 5), int16_t(e + 50), int16_t(e + 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quiesce(c.alpha, c.beta), c.result) << c.alpha << " " << c.beta;
    EXPECT_EQ(node_count, 0u);
}

struct LazyCase {
    const char* fen;
    int16_t alpha, beta;
    bool material_only;
    int16_t diff;
};

TEST_F(Quiescence, LazyEvalTakesTheMaterialFarOutsideTheWindow)
{
    const char* rook_down = "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB2 w Qkq - 0 1";
    const char* rook_up = "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB2 b Qkq - 0 1";
    const LazyCase cases[] = {
        {rook_down, -249, 10000, true, -500},
        {rook_down, -250, 10000, false, -500},
        {rook_down, -10000, -751, true, -500},
        {rook_down, -10000, -750, false, -500},
        {rook_up, -10000, 249, true, 500},
        {rook_up, -10000, 250, false, 500},
        // A lone knight is exactly 305: the full evaluation decides.
        {"4kn2/8/8/8/8/8/8/R3K2R w - - 0 1", 2000, 3000, false, 695},
        {"4kn2/p7/8/8/8/8/8/R3K2R w - - 0 1", 2000, 3000, true, 595},
        {"4kn2/p7/8/8/8/8/8/R3K2R b - - 0 1", -3000, -2000, true, -595},
        {"r3k2r/8/8/8/8/8/8/4KN2 w - - 0 1", -10000, -2000, false, -695},
        {"r3k2r/8/8/8/8/8/P7/4KN2 w - - 0 1", -10000, -2000, true, -595},
    };
    for (const LazyCase& c : cases) {
        set_up_position(c.fen);
        int16_t full = int16_t(evaluate());
        ASSERT_NE(full, c.diff) << c.fen;
        EXPECT_EQ(lazy_eval(c.alpha, c.beta), c.material_only ? c.diff : full)
            << c.fen << " " << c.alpha << " " << c.beta;
    }
}

TEST_F(Quiescence, DeltaPruningSkipsCapturesThatCannotReachAlpha)
{
    // Pawns only, so the stand pat is the full evaluation whatever the window.
    struct {
        const char* fen;
        int margin;  // alpha = stand pat + margin
        bool searched;
    } const cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 101, true},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 102, false},
        // En passant takes nothing from the destination square.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1, true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 2, false},
    };
    for (const auto& c : cases) {
        set_up_position(c.fen);
        node_count = 0;
        int16_t alpha = int16_t(evaluate() + c.margin);
        int16_t v = quiesce(alpha, int16_t(alpha + 50));
        EXPECT_EQ(node_count > 0, c.searched) << c.fen << " " << c.margin;
        if (!c.searched) {
            EXPECT_EQ(v, alpha);
        }
    }
}

TEST_F(Quiescence, PlyLimitReturnsTheStaticEvaluationEvenInCheck)
{
    set_up_position(MATED_FEN);
    int16_t e = int16_t(evaluate());
    ply = 100;
    EXPECT_EQ(quiesce(5000, 5001), e);
    EXPECT_EQ(node_count, 0u);
}

TEST_F(Quiescence, CapturesAreSearchedBestVictimFirst)
{
    // Taking the queen cuts off at once; the pawn capture, had it come
    // first, would have led into an exchange on d5.
    set_up_position("4k3/8/2p5/3p4/q3P3/8/8/3QK3 w - - 0 1");
    EXPECT_EQ(quiesce(-10000, 300), 300);
    EXPECT_EQ(node_count, 1u);
}

TEST_F(Quiescence, ExpiredBudgetReturnsAbortThroughEveryLevel)
{
    set_up_position(TACTICAL_FEN);
    PositionRecord before = record_position();
    int16_t full = quiesce(-10000, 10000);
    uint64_t nodes = node_count;
    ASSERT_FALSE(is_abort(full));
    ASSERT_GT(nodes, 30u);

    move_time_ms = -1;
    // Starting k moves short of a poll, the clock is read after the k-th
    // move, at whatever depth that move was made.
    for (uint64_t k = 0; k <= 30; k++) {
        node_count = 5 * 1024 - k;
        EXPECT_EQ(quiesce(-10000, 10000), ABORT_SCORE) << k;
        EXPECT_EQ(node_count, 5 * 1024u) << k;
        EXPECT_TRUE(same_position(before, record_position())) << k;
    }
}

TEST_F(Quiescence, ClockIsReadOnlyEvery1024Nodes)
{
    set_up_position(TACTICAL_FEN);
    move_time_ms = -1;
    node_count = 1;
    int16_t v = quiesce(-10000, 10000);
    EXPECT_FALSE(is_abort(v));
    EXPECT_LT(node_count, 1024u);
}

TEST_F(Quiescence, OutOfTimeOnlyPastTheBudget)
{
    freeze_clock(5000);
    search_start_ms = 4000;
    move_time_ms = 1000;
    EXPECT_FALSE(out_of_time());
    move_time_ms = 999.5;
    EXPECT_TRUE(out_of_time());
    // The clock wraps past 2^31 during the search.
    search_start_ms = 2147483000;
    freeze_clock(int(2147483000u + 1500u));
    move_time_ms = 1500;
    EXPECT_FALSE(out_of_time());
    move_time_ms = 1499;
    EXPECT_TRUE(out_of_time());
}

}  // namespace
