// The budget of a search: a plain share of the clock, the clock divided by
// the moves still to be made in the control.
#include "driver/clock.h"

double clock_ms;
double increment_ms;
int level_moves;
int moves_left;
int move_overhead_ms;

// Moves the engine assumes are left when the game is one control and no
// "level" has said how many.
constexpr int DEFAULT_MOVES_LEFT = 40;
// Under a whole-game control the engine always assumes at least this many.
constexpr int MIN_MOVES_LEFT = 10;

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

SearchLimits clock_limits()
{
    SearchLimits limits;
    limits.budget_ms = time_for_move();
    return limits;
}
