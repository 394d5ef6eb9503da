// The wall clock the search and its listeners measure time by: a monotonic
// clock, so that a change of the system's time of day cannot end a search
// early or let it run on.
#pragma once

#include "position/core_copy.h"
#include <chrono>
#include <cstdint>

// Shared: one test clock for the program, which only the first thread reads.
namespace wall_clock {
inline bool frozen;
inline bool steps;
inline int frozen_ms;
}  // namespace wall_clock

OSTREL_COPY_BEGIN

// Milliseconds of a monotonic clock as a wrapping signed 32-bit count: only
// differences of two readings mean anything.
inline int now_ms()
{
    using namespace wall_clock;
    if (frozen) {
        int ms = frozen_ms;
        if (steps)
            frozen_ms = int32_t(uint32_t(frozen_ms) + 1);
        return ms;
    }
    auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
    return int32_t(uint32_t(uint64_t(ms)));
}

// Tests fix the clock so that report lines can be compared byte for byte.
inline void freeze_clock(int ms)
{
    wall_clock::frozen = true;
    wall_clock::steps = false;
    wall_clock::frozen_ms = ms;
}

// Fuzzing wants a clock that moves yet reads the same on every run: from ms
// on, each reading advances it by one millisecond.
inline void step_clock(int ms)
{
    freeze_clock(ms);
    wall_clock::steps = true;
}

inline void unfreeze_clock() { wall_clock::frozen = wall_clock::steps = false; }

OSTREL_COPY_END
