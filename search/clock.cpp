// A monotonic clock, so that a change of the system's time of day cannot
// end a search early or let it run on.
#include "search/clock.h"

#include <chrono>
#include <cstdint>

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
