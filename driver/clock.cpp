// The budget of a search: a plain share of the clock, the clock divided by
// the moves still to be made in the control; and, when the clock runs low,
// a smaller one that leaves enough for every move still to come.
#include <algorithm>

#include "driver/clock.h"

double clock_ms;
double increment_ms;
int level_moves;
int moves_left;
int move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;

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

// What time_for_move will divide the clock by, before it counts down.
double share_divisor()
{
    if (level_moves != 0)
        return double(moves_left) + 1;
    return moves_left == 0 ? DEFAULT_MOVES_LEFT : moves_left;
}

// The moves to the control, this one counted, whose overhead the clock
// must still carry beyond this move's own: under a whole-game control, a
// long game's worth.
double moves_to_come()
{
    if (level_moves != 0)
        return std::max(moves_left, 1);
    return LONG_GAME_RESERVE_MOVES;
}

}  // namespace

double time_for_move()
{
    double budget;
    if (level_moves != 0) {
        budget = clock_ms / (double(moves_left) + 1);  // no int overflow from a huge level
        moves_left--;
        if (moves_left == 0)
            moves_left = level_moves;
    } else {
        if (moves_left == 0)
            moves_left = DEFAULT_MOVES_LEFT;
        budget = clock_ms / moves_left;
        moves_left--;
        if (moves_left <= MIN_MOVES_LEFT - 1)
            moves_left = MIN_MOVES_LEFT;
    }
    return budget;
}

double clock_reserve_ms()
{
    // An increment at least as large as the overhead pays for every later
    // move's; only this move's must be on the clock.
    double unpaid_overhead = std::max(0.0, move_overhead_ms - increment_ms);
    return move_overhead_ms + unpaid_overhead * moves_to_come();
}

SearchLimits clock_limits()
{
    const double reserve = clock_reserve_ms();
    const double divisor = std::max(share_divisor(), LEAST_DIVISOR);
    SearchLimits limits;
    limits.budget_ms = time_for_move();
    // A healthy clock keeps the plain share, which leaves the reserve
    // whenever it divides by two or more. Below, the budget equals the share
    // at twice the reserve and falls to nothing at the reserve: what is
    // spent comes out of the clock above the reserve, at the share's pace
    // or faster.
    double ceiling = clock_ms - reserve;
    if (clock_ms < HEALTHY_RESERVES * reserve)
        ceiling = std::max(0.0, HEALTHY_RESERVES * (clock_ms - reserve) / divisor);
    limits.budget_ms = std::min(limits.budget_ms, ceiling);
    return limits;
}
