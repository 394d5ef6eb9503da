// The bench comparison script as a developer runs it, on its quick settings:
// one short timed run of each build, no instruction count.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

const std::string COMPARE = std::string(OSTREL_SOURCE_DIR) + "/tools/compare-bench";
const std::string BENCH = OSTREL_BENCH;

TEST(CompareBench, TimesTwoBuildsOfTheSameNodes)
{
    EngineRun run = run_command(COMPARE + " -r 2 -d 3 -c 0 " + BENCH + " " + BENCH + " 2>&1");
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("\nrun 2: A "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nnodes 63382\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nspeed B/A "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\npaired speed B/A: median "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" (2 pairs)\n"), std::string::npos) << run.output;
}

// The spread of the paired ratios is ordered: the extremes hold the
// quartiles, which hold the median.
TEST(CompareBench, PairedRatiosComeInOrder)
{
    EngineRun run = run_command(COMPARE + " -r 5 -d 2 -c 0 " + BENCH + " " + BENCH + " 2>&1");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::string label = "paired speed B/A: median ";
    const size_t at = run.output.find(label);
    ASSERT_NE(at, std::string::npos) << run.output;
    double median, low_quartile, high_quartile, least, most;
    int pairs;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at + label.size(),
                          "%lf quartiles %lf %lf range %lf %lf (%d pairs)", &median, &low_quartile,
                          &high_quartile, &least, &most, &pairs),
              6)
        << run.output;
    EXPECT_EQ(pairs, 5);
    EXPECT_GT(least, 0.0);
    EXPECT_LE(least, low_quartile);
    EXPECT_LE(low_quartile, median);
    EXPECT_LE(median, high_quartile);
    EXPECT_LE(high_quartile, most);
}

TEST(CompareBench, RefusesWhatIsNoBuild)
{
    EngineRun run = run_command(COMPARE + " -r 1 -d 3 -c 0 " + BENCH + " /nonexistent 2>&1");
    EXPECT_EQ(run.exit_status, 2) << run.output;
    run = run_command(COMPARE + " " + BENCH + " 2>&1");
    EXPECT_EQ(run.exit_status, 2) << run.output;
}

}  // namespace
