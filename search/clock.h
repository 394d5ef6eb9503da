// The wall clock the search and its listeners measure time by.
#pragma once

// Milliseconds of a monotonic clock as a wrapping signed 32-bit count: only
// differences of two readings mean anything.
int now_ms();

// Tests fix the clock so that report lines can be compared byte for byte.
void freeze_clock(int ms);
// Fuzzing wants a clock that moves yet reads the same on every run: from ms
// on, each reading advances it by one millisecond.
void step_clock(int ms);
void unfreeze_clock();
