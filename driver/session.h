// The session that every protocol drives: one game, one time control, and
// the searches the engine makes in it. The session knows no protocol: each
// protocol reads its lines, calls these, and prints its own answers.
#pragma once

#include "driver/time_control.h"

struct Session {
    TimeControl time_control;
};

extern Session session;

// The limits of the engine's next move from the time control, its count of
// moves to the control taken.
SearchLimits limits_for_engine_move();
