// The budget of a search: a plain share of the clock, the clock divided by
// the moves still to be made in the control; and, when the clock runs low,
// a smaller one that leaves enough for every move still to come. A fixed
// time per move replaces the share, and a depth limit cuts either, as the
// xboard document has the two work together.
#include "driver/time_control.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves the engine assumes are left when the game is one control and no
// "level" has said how many.
constexpr int DEFAULT_MOVES_LEFT = 40;
// Under a whole-game control the engine always assumes at least this many.
constexpr int MIN_MOVES_LEFT = 10;
// The share of a healthy clock is at most a half (the last move before a
// control); the shrunken budget divides by no less.
constexpr double LEAST_DIVISOR = 2;
// The clock is healthy while it holds this many times the reserve.
constexpr double HEALTHY_RESERVES = 2;
constexpr double MS_PER_CENTISECOND = 10;
// A day a move is as good as no limit, and keeps every sum finite.
constexpr double LONGEST_FIXED_MOVE_S = 24 * 60 * 60;

// What the clock is divided by for the next search.
double share_divisor(const TimeControl& control)
{
    if (control.level_moves != 0)
        return double(control.moves_left) + 1;  // no int overflow from a huge level
    return control.moves_left == 0 ? DEFAULT_MOVES_LEFT : control.moves_left;
}

// The moves to the control, this one counted, whose overhead the clock
// must still carry beyond this move's own: under a whole-game control, a
// long game's worth.
double moves_to_come(const TimeControl& control)
{
    if (control.level_moves != 0)
        return std::max(control.moves_left, 1);
    return LONG_GAME_RESERVE_MOVES;
}

bool budget_from_clock(const TimeControl& control)
{
    return control.fixed_move_ms == NO_BUDGET &&
           (control.clock_given || control.depth_limit == DEEPEST_ITERATION);
}

}  // namespace

double plain_share_ms(const TimeControl& control) { return control.clock_ms / share_divisor(control); }

void count_search_on_clock(TimeControl& control)
{
    if (!budget_from_clock(control))
        return;
    int& left = control.moves_left;
    if (control.level_moves != 0) {
        left--;
        if (left == 0)
            left = control.level_moves;
    } else {
        if (left == 0)
            left = DEFAULT_MOVES_LEFT;
        left--;
        if (left <= MIN_MOVES_LEFT - 1)
            left = MIN_MOVES_LEFT;
    }
}

double clock_reserve_ms(const TimeControl& control)
{
    // An increment at least as large as the overhead pays for every later
    // move's; only this move's must be on the clock.
    double unpaid_overhead = std::max(0.0, control.move_overhead_ms - control.increment_ms);
    return control.move_overhead_ms + unpaid_overhead * moves_to_come(control);
}

SearchLimits clock_limits(const TimeControl& control)
{
    const double reserve = clock_reserve_ms(control);
    const double divisor = std::max(share_divisor(control), LEAST_DIVISOR);
    SearchLimits limits;
    // A healthy clock keeps the plain share, which leaves the reserve
    // whenever it divides by two or more. Below, the budget equals the share
    // at twice the reserve and falls to nothing at the reserve: what is
    // spent comes out of the clock above the reserve, at the share's pace
    // or faster.
    double ceiling = control.clock_ms - reserve;
    if (control.clock_ms < HEALTHY_RESERVES * reserve)
        ceiling = std::max(0.0, HEALTHY_RESERVES * (control.clock_ms - reserve) / divisor);
    limits.budget_ms = std::min(plain_share_ms(control), ceiling);
    return limits;
}

SearchLimits limits_for_next_move(const TimeControl& control)
{
    SearchLimits limits;
    if (budget_from_clock(control)) {
        limits = clock_limits(control);
    } else if (control.fixed_move_ms != NO_BUDGET) {
        // The overhead is what the GUI's side of the move costs; a fixed
        // time is the GUI's measure, so the engine's share is the rest.
        double budget = control.fixed_move_ms - control.move_overhead_ms;
        limits.budget_ms = budget > 0 ? budget : 0;
    }
    if (control.depth_limit < limits.depth)
        limits.depth = control.depth_limit;
    return limits;
}

bool set_xboard_clock(TimeControl& control, double centiseconds)
{
    double clock = centiseconds * MS_PER_CENTISECOND;
    if (!std::isfinite(clock))
        return false;
    control.clock_ms = clock;
    control.clock_given = true;
    return true;
}

void set_level(TimeControl& control, int moves)
{
    if (moves <= 0) {
        control.moves_left = DEFAULT_MOVES_LEFT;
        control.level_moves = 0;
    } else {
        control.moves_left = moves;
        control.level_moves = moves;
    }
    control.fixed_move_ms = NO_BUDGET;
}

bool set_fixed_move_time(TimeControl& control, double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return false;
    control.fixed_move_ms = std::min(seconds, LONGEST_FIXED_MOVE_S) * MS_PER_SECOND;
    return true;
}

bool set_depth_limit(TimeControl& control, long long depth)
{
    if (depth < 1)
        return false;
    control.depth_limit = depth > DEEPEST_ITERATION ? DEEPEST_ITERATION : int(depth);
    return true;
}

void set_uci_clock(TimeControl& control, double clock_ms, double increment_ms, int moves_to_go)
{
    control.clock_ms = clock_ms;
    control.increment_ms = increment_ms;
    if (moves_to_go > 0) {
        control.level_moves = moves_to_go;
        control.moves_left = moves_to_go;
        control.counting_to_control = true;
    } else {
        if (control.counting_to_control)
            control.moves_left = 0;
        control.level_moves = 0;
        control.counting_to_control = false;
    }
}

void restart_move_count(TimeControl& control)
{
    control.level_moves = 0;
    control.moves_left = 0;
}
