// The words of xboard's time control as both xboard protocols read them:
// "time", "st", "sd" and protocol 2's whole "level". They sit beside the
// text readers (driver/text.h) and fill the time control
// (driver/time_control.h), which knows nothing of xboard's words: UCI
// sets the same fields from its go words. False, nothing changed, when the
// numbers cannot be used.
#pragma once

#include <string>

#include "driver/time_control.h"

// "time" in centiseconds, as protocol 1 always has read it: anything may
// follow the number.
bool read_xboard_clock(TimeControl& control, const char* centiseconds);
// "st SECONDS" and "sd DEPTH", with nothing but blanks after the number.
bool read_fixed_move_time(TimeControl& control, const char* seconds);
bool read_depth_limit(TimeControl& control, const char* depth);
// "level MPS BASE INC", the whole line.
bool read_full_level(TimeControl& control, const std::string& line);
