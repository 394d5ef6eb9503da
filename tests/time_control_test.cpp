// The time budget of each search from the clock and the time control.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "driver/xboard1/xboard1.h"
#include "search/clock.h"

namespace {

TimeControl& time_control() { return session.time_control; }

// The plain share of the next search, then the move counted, as the
// engine's turn does.
double next_share()
{
    const double share = plain_share_ms(time_control());
    count_search_on_clock(time_control());
    return share;
}

// The same for the limits on the clock.
SearchLimits next_clock_limits()
{
    const SearchLimits limits = clock_limits(time_control());
    count_search_on_clock(time_control());
    return limits;
}

// The divisors of successive budgets after a level line and a clock of
// 1000 ms; the budget is the clock divided by them.
std::vector<double> divisors_after(const char* level_line, int searches)
{
    time_control().clock_ms = 0;
    time_control().level_moves = 0;
    time_control().moves_left = 0;
    if (level_line)
        handle_line(level_line);
    time_control().clock_ms = 1000;
    std::vector<double> divisors;
    for (int i = 0; i < searches; i++)
        divisors.push_back(1000 / next_share());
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
    time_control().clock_ms = 0;
    time_control().level_moves = 0;
    time_control().moves_left = 0;
    EXPECT_EQ(next_share(), 0.0);
    handle_line("level 40 5 0\n");
    EXPECT_EQ(next_share(), 0.0);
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

// The state of the clock before a search, as a front-end leaves it.
struct ClockCase {
    int level_moves;
    int moves_left;
    double clock_ms;
    double increment_ms;
    int overhead_ms;
    double budget_ms;  // what clock_limits gives
};

void set_clock(const ClockCase& c)
{
    time_control().level_moves = c.level_moves;
    time_control().moves_left = c.moves_left;
    time_control().clock_ms = c.clock_ms;
    time_control().increment_ms = c.increment_ms;
    time_control().move_overhead_ms = c.overhead_ms;
}

class ClockLimits : public testing::Test {
protected:
    void TearDown() override { set_clock(ClockCase{0, 0, 0, 0, DEFAULT_MOVE_OVERHEAD_MS, 0}); }
};

// With an overhead of 100 ms the reserve of a whole-game control is
// 100 + 100 x 100 = 10100 ms, and the clock is healthy from 20200 ms on;
// under a control of N moves it is 100 + (moves to go) x 100.
TEST_F(ClockLimits, BudgetsAroundTheThresholdAndTheReserve)
{
    const ClockCase cases[] = {
        // A healthy clock keeps the plain share.
        {0, 40, 60000, 0, 100, 1500},
        {0, 40, 20200, 0, 100, 505},
        {40, 40, 10000, 0, 100, 10000 / 41.0},
        // Below twice the reserve: the share of what lies above it, doubled.
        {0, 40, 20199, 0, 100, 2 * 10099 / 40.0},
        {0, 40, 15150, 0, 100, 252.5},
        {0, 10, 11100, 0, 100, 200},
        // At the reserve and below it: no time for the search at all.
        {0, 10, 10100, 0, 100, 0},
        {0, 10, 3000, 0, 100, 0},
        // An increment smaller than the overhead pays for part of it: the
        // reserve of 1 s + 10 ms is 100 + 100 x 90 = 9100 ms.
        {0, 40, 12000, 10, 100, 145},
        {0, 40, 1000, 10, 100, 0},
        // An increment as large as the overhead pays for every later move:
        // only this move's overhead is held back.
        {0, 10, 1000, 100, 100, 100},
        {0, 10, 150, 100, 100, 2 * 50 / 10.0},
        // The last moves before the control: half the clock only while the
        // move leaves twice the overhead behind.
        {40, 1, 1000, 0, 100, 500},
        {40, 1, 400, 0, 100, 200},
        {40, 1, 300, 0, 100, 100},
        {40, 2, 500, 0, 100, 2 * 200 / 3.0},
        // With no overhead nothing is held back.
        {0, 10, 50, 0, 0, 5},
        // A front-end that counts one move left in a whole-game control
        // still leaves the reserve on the clock.
        {0, 1, 30000, 0, 100, 30000 - 10100},
        // No clock, or a clock already run out: the plain share, which
        // ends the search at once.
        {0, 40, 0, 0, 100, 0},
        {40, 40, -410, 0, 100, -10},
    };
    for (const ClockCase& c : cases) {
        set_clock(c);
        EXPECT_DOUBLE_EQ(next_clock_limits().budget_ms, c.budget_ms)
            << "level " << c.level_moves << ", " << c.moves_left << " to go, clock " << c.clock_ms
            << ", increment " << c.increment_ms << ", overhead " << c.overhead_ms;
    }
}

TEST_F(ClockLimits, CountsMovesLeftDownAsTheShareDoes)
{
    set_clock(ClockCase{40, 1, 300, 0, 100, 0});
    next_clock_limits();
    EXPECT_EQ(time_control().moves_left, 40);
    set_clock(ClockCase{0, 11, 300, 0, 100, 0});
    next_clock_limits();
    EXPECT_EQ(time_control().moves_left, 10);
}

// The budgets of every search of a long game on a healthy clock are the
// plain shares to the last bit: the engine's lines and node counts stay
// what they were.
TEST_F(ClockLimits, AHealthyClockKeepsThePlainShares)
{
    for (int level : {0, 40, 2}) {
        std::vector<double> shares, budgets;
        set_clock(ClockCase{level, level ? level : 40, 600000, 0, DEFAULT_MOVE_OVERHEAD_MS, 0});
        for (int i = 0; i < 100; i++)
            shares.push_back(next_share());
        set_clock(ClockCase{level, level ? level : 40, 600000, 0, DEFAULT_MOVE_OVERHEAD_MS, 0});
        for (int i = 0; i < 100; i++)
            budgets.push_back(next_clock_limits().budget_ms);
        EXPECT_EQ(budgets, shares) << "level " << level;
    }
}

struct Control {
    const char* name;
    int level_moves;
    double control_ms;
    double increment_ms;
    double charge_ms;  // what the GUI adds to each move
    int moves;
};

// A GUI's clock over a long game in which every search spends its whole
// budget and a little more and the GUI charges its cost on top; returns
// the least the clock held after a move.
double least_clock_over_a_game(const Control& control)
{
    // More than the worst gap between two polls of the clock.
    constexpr double SEARCH_OVERRUN_MS = 5;
    set_clock(ClockCase{control.level_moves, control.level_moves ? control.level_moves : 40,
                        control.control_ms, control.increment_ms, DEFAULT_MOVE_OVERHEAD_MS, 0});
    double clock = control.control_ms;
    double least = clock;
    for (int move = 1; move <= control.moves; move++) {
        time_control().clock_ms = clock;
        clock -= next_clock_limits().budget_ms + SEARCH_OVERRUN_MS + control.charge_ms;
        least = std::min(least, clock);
        clock += control.increment_ms;
        if (control.level_moves && move % control.level_moves == 0)
            clock += control.control_ms;
    }
    return least;
}

TEST_F(ClockLimits, TheClockNeverRunsOut)
{
    // xboard's average charge, or its worst on every move, with the
    // overrun within the overhead of 100 ms; the games are longer than
    // games between engines run.
    const Control controls[] = {
        {"20 s for the game", 0, 20000, 0, 80, 140},  {"1 min for the game", 0, 60000, 0, 95, 140},
        {"40 moves in 10 s", 40, 10000, 0, 100, 200}, {"40 moves in 1 s", 40, 1000, 0, 10, 200},
        {"2 s + 0.1 s", 0, 2000, 100, 95, 300},       {"1 s + 10 ms", 0, 1000, 10, 5, 300},
        {"10 s + 0.1 s", 0, 10000, 100, 90, 300},
    };
    for (const Control& control : controls)
        EXPECT_GT(least_clock_over_a_game(control), 0) << control.name;
}

// Without the reserve the same game runs out: the test can fail.
TEST_F(ClockLimits, ThePlainShareRunsOutOverALongGame)
{
    set_clock(ClockCase{0, 40, 20000, 0, 0, 0});
    double clock = 20000;
    int move = 0;
    while (clock > 0 && move < 150) {
        time_control().clock_ms = clock;
        clock -= next_share() + 5 + 80;
        move++;
    }
    EXPECT_LE(clock, 0);
}
