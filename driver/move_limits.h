// What a GUI may set beside the clock, in either xboard protocol: "st", a
// fixed time for every move, and "sd", a depth the search never passes.
#pragma once

#include "search/think.h"

// The time of every move from "st", in milliseconds; NO_BUDGET when the
// clock decides.
extern double fixed_move_ms;
// The deepest iteration from "sd"; DEEPEST_ITERATION when none was set.
extern int depth_limit;

// Whether a "time" line has ever given the engine a clock.
extern bool clock_given;

// "st SECONDS" and "sd DEPTH" with the number as text; false, nothing
// changed, when it is no number that can be obeyed.
bool set_fixed_move_time(const char* seconds);
bool set_depth_limit(const char* depth);

// The limits of the engine's next search in play: a fixed time when "st"
// set one, else the clock's share (which counts the moves to the control
// down), both cut at the depth of "sd". A depth with no clock and no fixed
// time is the only limit: a GUI that sets levels by depth alone sends
// neither.
SearchLimits next_move_limits();
