// The ratings of the levels in driver/strength.h are the fit of the matches
// in tools/calibration/results.txt: refitting them gives the same table.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "driver/strength.h"
#include "engine_output.h"
#include "engine_process.h"

namespace {

TEST(Calibration, TheLevelRatingsAreTheFitOfTheCommittedResults)
{
    const EngineRun run =
        run_command(std::string("python3 ") + OSTREL_SOURCE_DIR + "/tools/calibrate-levels -table 2>&1");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const std::vector<std::string> lines = lines_of(run.output);
    size_t at = 0;
    while (at < lines.size() && !starts_with(lines[at], "level  rating"))
        at++;
    ASSERT_LT(at, lines.size()) << run.output;
    int fitted = 0;
    for (size_t i = at + 1; i < lines.size(); i++) {
        int level, rating;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %d", &level, &rating), 2) << lines[i];
        ASSERT_GE(level, WEAKEST_LEVEL) << lines[i];
        ASSERT_LE(level, FULL_STRENGTH_LEVEL) << lines[i];
        EXPECT_EQ(rating, LEVEL_RATINGS[level]) << "level " << level;
        fitted++;
    }
    EXPECT_EQ(fitted, LEVEL_COUNT);
}

}  // namespace
