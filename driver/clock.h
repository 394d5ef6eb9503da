// The wall clock in milliseconds and the time budget of one search.
#pragma once

// Engine settings from "time" and "level".
extern double clock_ms;
extern int level_moves;
extern int moves_left;

extern double move_time_ms;
extern int search_start_ms;

// Milliseconds of a monotonic clock as a wrapping signed 32-bit count: only
// differences of two readings mean anything.
int now_ms();

// Budget of the next search; counts moves_left down.
double time_for_move();

// Tests fix the clock so that report lines can be compared byte for byte.
void freeze_clock(int ms);
// Fuzzing wants a clock that moves yet reads the same on every run: from ms
// on, each reading advances it by one millisecond.
void step_clock(int ms);
void unfreeze_clock();
