// The timing tool as a developer runs it, on its quickest setting: one
// search per budget.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_output.h"
#include "engine_process.h"

namespace {

// One run serves every test: it takes seconds.
class TimingTool : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EngineRun run = run_command(std::string(OSTREL_TIMING) + " 0.01 2>/dev/null");
        exit_status = run.exit_status;
        output = run.output;
        lines = lines_of(run.output);
    }
    static int exit_status;
    static std::string output;
    static std::vector<std::string> lines;
};

int TimingTool::exit_status;
std::string TimingTool::output;
std::vector<std::string> TimingTool::lines;

TEST_F(TimingTool, PrintsOneRowPerBudget)
{
    ASSERT_EQ(exit_status, 0);
    ASSERT_GE(lines.size(), 14u) << output;
    EXPECT_EQ(lines[0], "budget_ms searches median_over_ms max_over_ms median_used max_used max_poll_gap_ms");
    const int budgets[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
    for (int i = 0; i < 11; i++) {
        int budget, searches;
        double median_over, max_over, gap;
        ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "%d %d %lf %lf %*s %*s %lf", &budget, &searches,
                              &median_over, &max_over, &gap),
                  5)
            << lines[i + 1];
        EXPECT_EQ(budget, budgets[i]);
        EXPECT_EQ(searches, 1);
        // The overshoot and the gap are the machine's: CI checks their
        // bounds alone (ostrel-timing -check); here only that they were
        // measured.
        EXPECT_GT(max_over, -budget) << lines[i + 1];
        EXPECT_GE(max_over, median_over) << lines[i + 1];
        EXPECT_GT(gap, 0.0) << lines[i + 1];
    }
    EXPECT_EQ(lines[12].rfind("searches 11 largest overshoot ", 0), 0u) << lines[12];
}

// The budgets the clock allows: never more than the plain share, never so
// much that the reserve would not be left, and the plain share itself on
// a clock of twice the reserve or more.
TEST_F(TimingTool, PrintsTheBudgetsOfTheClock)
{
    ASSERT_EQ(exit_status, 0);
    ASSERT_GT(lines.size(), 14u) << output;
    EXPECT_EQ(lines[13], "level moves_left clock_ms increment_ms overhead_ms reserve_ms share_ms budget_ms");
    int healthy = 0, shrunk = 0;
    for (size_t i = 14; i < lines.size(); i++) {
        int level, moves, overhead;
        double clock, increment, reserve, share, budget;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %d %lf %lf %d %lf %lf %lf", &level, &moves, &clock,
                              &increment, &overhead, &reserve, &share, &budget),
                  8)
            << lines[i];
        EXPECT_LE(budget, share + 0.05) << lines[i];
        EXPECT_LE(budget, std::max(0.0, clock - reserve) + 0.05) << lines[i];
        if (clock >= 2 * reserve) {
            EXPECT_NEAR(budget, share, 0.05) << lines[i];
            healthy++;
        } else {
            shrunk++;
        }
    }
    EXPECT_GT(healthy, 0);
    EXPECT_GT(shrunk, 0);
}

}  // namespace

namespace {

// A bad command line is refused with the usage, before any search.
TEST(TimingToolUsage, BadArgumentsExitWithTwo)
{
    for (const char* arguments :
         {" 0", " -1", " 101", " x", " 0.1 0.1", " -check", " -check 0 0.1", " -check x"}) {
        EngineRun run = run_command(std::string(OSTREL_TIMING) + arguments + " 2>&1");
        EXPECT_EQ(run.exit_status, 2) << arguments;
        EXPECT_EQ(run.output.rfind("usage: ostrel-timing [-check MS] [SCALE]\n", 0), 0u) << arguments;
    }
}

}  // namespace
