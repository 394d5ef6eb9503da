// The timing tool as a developer runs it, on its quickest setting: one
// search per budget.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_output.h"
#include "engine_process.h"

namespace {

TEST(TimingTool, PrintsOneRowPerBudget)
{
    EngineRun run = run_command(std::string(OSTREL_TIMING) + " 0.01 2>/dev/null");
    ASSERT_EQ(run.exit_status, 0);
    std::vector<std::string> lines = lines_of(run.output);
    ASSERT_EQ(lines.size(), 13u) << run.output;
    EXPECT_EQ(lines[0], "budget_ms searches median_over_ms max_over_ms median_used max_used");
    const int budgets[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
    for (int i = 0; i < 11; i++) {
        int budget, searches;
        double median_over, max_over;
        ASSERT_EQ(
            std::sscanf(lines[i + 1].c_str(), "%d %d %lf %lf", &budget, &searches, &median_over, &max_over),
            4)
            << lines[i + 1];
        EXPECT_EQ(budget, budgets[i]);
        EXPECT_EQ(searches, 1);
        // Generous: this runs on a loaded machine; the tool is for the
        // exact figures.
        EXPECT_LT(max_over, 50.0) << lines[i + 1];
    }
    EXPECT_EQ(lines[12].rfind("searches 11 largest overshoot ", 0), 0u) << lines[12];
}

}  // namespace
