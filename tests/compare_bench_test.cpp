// The bench comparison script as a developer runs it, on its quick settings:
// one short timed run of each build, no instruction count.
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
}

TEST(CompareBench, RefusesWhatIsNoBuild)
{
    EngineRun run = run_command(COMPARE + " -r 1 -d 3 -c 0 " + BENCH + " /nonexistent 2>&1");
    EXPECT_EQ(run.exit_status, 2) << run.output;
    run = run_command(COMPARE + " " + BENCH + " 2>&1");
    EXPECT_EQ(run.exit_status, 2) << run.output;
}

}  // namespace
