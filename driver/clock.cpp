#include "driver/clock.h"

#include <chrono>
#include <cstdint>

double clock_ms;
int level_moves;
int moves_left;
double move_time_ms;
int search_start_ms;

static bool clock_frozen;
static bool clock_steps;
static int frozen_ms;

int now_ms()
{
    if (clock_frozen) {
        int ms = frozen_ms;
        if (clock_steps)
            frozen_ms = int32_t(uint32_t(frozen_ms) + 1);
        return ms;
    }
    auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
    return int32_t(uint32_t(uint64_t(ms)));
}

void freeze_clock(int ms)
{
    clock_frozen = true;
    clock_steps = false;
    frozen_ms = ms;
}

void step_clock(int ms)
{
    freeze_clock(ms);
    clock_steps = true;
}

void unfreeze_clock() { clock_frozen = clock_steps = false; }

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
