// The time budget of each search from the clock and the time control.
#include <vector>

#include <gtest/gtest.h>

#include "driver/clock.h"
#include "driver/driver.h"
#include "search/clock.h"

namespace {

// The divisors of successive budgets after a level line and a clock of
// 1000 ms; the budget is the clock divided by them.
std::vector<double> divisors_after(const char* level_line, int searches)
{
    clock_ms = 0;
    level_moves = 0;
    moves_left = 0;
    if (level_line)
        handle_line(level_line);
    clock_ms = 1000;
    std::vector<double> divisors;
    for (int i = 0; i < searches; i++)
        divisors.push_back(1000 / time_for_move());
    return divisors;
}

TEST(TimeForMove, FortyMovesPerControl)
{
    std::vector<double> d = divisors_after("level 40 5 0\n", 41);
    EXPECT_DOUBLE_EQ(d[0], 41);
    EXPECT_DOUBLE_EQ(d[1], 40);
    EXPECT_DOUBLE_EQ(d[39], 2);
    EXPECT_DOUBLE_EQ(d[40], 41);  // the next control begins
}

TEST(TimeForMove, TwoMovesPerControl)
{
    std::vector<double> d = divisors_after("level 2 1 0\n", 4);
    EXPECT_EQ(d, (std::vector<double>{3, 2, 3, 2}));
}

TEST(TimeForMove, WholeGameControlAssumesAtLeastTenMoves)
{
    std::vector<double> d = divisors_after("level 0 5 0\n", 33);
    for (int i = 0; i < 30; i++)
        EXPECT_DOUBLE_EQ(d[i], 40 - i) << i;
    EXPECT_DOUBLE_EQ(d[30], 10);
    EXPECT_DOUBLE_EQ(d[32], 10);
}

TEST(TimeForMove, WithoutALevelTheGameIsOneControlOfFortyMoves)
{
    std::vector<double> d = divisors_after(nullptr, 3);
    EXPECT_EQ(d, (std::vector<double>{40, 39, 38}));
}

TEST(TimeForMove, HugeLevelGivesATinyBudget)
{
    std::vector<double> d = divisors_after("level 2147483647 5 0\n", 2);
    EXPECT_DOUBLE_EQ(d[0], 2147483648.0);
    EXPECT_DOUBLE_EQ(d[1], 2147483647.0);
}

TEST(TimeForMove, NoClockGivesNoTime)
{
    clock_ms = 0;
    level_moves = 0;
    moves_left = 0;
    EXPECT_EQ(time_for_move(), 0.0);
    handle_line("level 40 5 0\n");
    EXPECT_EQ(time_for_move(), 0.0);
}

TEST(Clock, RunsForward)
{
    int start = now_ms();
    int later = now_ms();
    EXPECT_GE(int32_t(uint32_t(later) - uint32_t(start)), 0);
    freeze_clock(77);
    EXPECT_EQ(now_ms(), 77);
    unfreeze_clock();
}

}  // namespace
