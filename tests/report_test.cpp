// Move notation and the search report line, byte for byte.
#include <string>

#include <gtest/gtest.h>

#include "driver/output.h"
#include "driver/report.h"
#include "driver/session.h"
#include "movegen/movegen.h"
#include "search/clock.h"
#include "search/search.h"

namespace {

// Captures what the driver prints to standard output and compares it with literal text, first for
// single moves, then for whole thinking lines. The line tests work through globals: the fixture
// freezes the clock and clears the variation table, a test then sets depth, length, node count and
// moves, and report() gathers them into a RootReport last.
std::string printed_move(int from, int to, int flags)
{
    testing::internal::CaptureStdout();
    print_move(from, to, flags);
    return testing::internal::GetCapturedStdout();
}

TEST(Notation, CoordinateMovesEndWithABlank)
{
    // Castling is written by the position's castling squares.
    set_fen(START_FEN);
    // Squares are 16 * rank + file, both from zero: 100 is 6 * 16 + 4, so e7, and 119 is h8.
    struct {
        int from, to, flags;
        const char* text;
    } cases[] = {
        {20, 52, DOUBLE_PUSH, "e2e4 "}, {100, 116, PROMO_Q, "e7e8q "}, {100, 116, PROMO_N, "e7e8n "},
        {100, 116, PROMO_R, "e7e8r "},  {100, 116, PROMO_B, "e7e8b "}, {97, 112, CAPTURE | PROMO_Q, "b7a8q "},
        {4, 6, CASTLE_WK, "e1g1 "},     {0, 119, CAPTURE, "a1h8 "},    {116, 114, CASTLE_BQ, "e8c8 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed_move(c.from, c.to, c.flags), c.text);
}

Move move_of(int from, int to, int flags = 0) { return Move{uint8_t(from), uint8_t(to), 0, uint16_t(flags)}; }

class ReportLine : public testing::Test {
protected:
    void SetUp() override
    {
        // Clock and start are equal, so the time column reads 0 unless a test moves one of them.
        freeze_clock(100000);
        search_start_ms = 100000;
        // The table is global, so moves left by an earlier test must not reach this one.
        for (auto& row : pv_table)
            for (Move& move : row)
                move = Move{};
    }
    void TearDown() override { unfreeze_clock(); }

    static std::string report(int16_t score)
    {
        testing::internal::CaptureStdout();
        print_thinking(RootReport{iteration_depth, score, search_elapsed_ms(), node_count, pv_table[0],
                                  pv_length, selective_depth, 0});
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(ReportLine, HeaderFieldsAreRightAligned)
{
    iteration_depth = 1;
    pv_length = 1;
    node_count = 20;
    pv_table[0][0] = move_of(20, 52, DOUBLE_PUSH);
    EXPECT_EQ(report(34), " 1      34        0           20 e2e4 \n");
}

TEST_F(ReportLine, NegativeScoresAndTheTimeInCentiseconds)
{
    iteration_depth = 12;
    pv_length = 2;
    node_count = 123456789012ULL;
    freeze_clock(100000 + 12345);  // 1234.5 centiseconds, truncated
    pv_table[0][0] = move_of(100, 116, PROMO_Q);
    pv_table[0][1] = move_of(116, 100, CAPTURE);
    EXPECT_EQ(report(-9996), "12   -9996     1234 123456789012 e7e8q e8e7 \n");
}

TEST_F(ReportLine, VariationStopsAtTheLengthTheDepthAndNine)
{
    // Twenty entries, more than any case may print, so a missing limit shows up as extra moves.
    for (int i = 0; i < 20; i++)
        pv_table[0][i] = move_of(i % 2 ? 52 : 20, i % 2 ? 20 : 52);
    node_count = 0;
    struct {
        int depth, length, moves;
    } cases[] = {{3, 1, 1}, {3, 2, 2}, {3, 20, 3}, {15, 20, 9}, {9, 9, 9}, {20, 12, 9}};
    // The expected count is the smallest of depth, length and nine: depth 3 with length 20 gives
    // 3.
    for (const auto& c : cases) {
        iteration_depth = c.depth;
        pv_length = c.length;
        std::string line = report(0);
        size_t header = std::string("12       0        0            0 ").size();
        // Keeps the unsigned subtraction below from wrapping on a short line.
        ASSERT_GE(line.size(), header + 1);
        // Without header and newline, each move takes five characters, four for the squares and a
        // blank.
        EXPECT_EQ((line.size() - header - 1) / 5, size_t(c.moves)) << c.depth << " " << c.length;
        EXPECT_EQ(line.back(), '\n');
    }
}

TEST_F(ReportLine, ElapsedTimeSurvivesTheClockWrapping)
{
    iteration_depth = 1;
    pv_length = 1;
    node_count = 1;
    pv_table[0][0] = move_of(6, 37);
    search_start_ms = 2147483000;
    // The difference is still 2500 ms, printed as 250 centiseconds.
    freeze_clock(int(2147483000u + 2500u));  // past 2^31: reads negative
    EXPECT_EQ(report(5), " 1       5      250            1 g1f3 \n");
}

}  // namespace
