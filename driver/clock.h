// The engine's clock and time control, as the protocols give them, and the
// share of it that one search may spend.
#pragma once

#include "search/think.h"

// The engine's remaining time, from "time" (xboard) or wtime/btime (UCI).
extern double clock_ms;
// Added to the engine's clock after each of its moves; 0 when none.
extern double increment_ms;
// Moves per time control; 0 means the whole game is one control.
extern int level_moves;
// Countdown of the engine's moves to the next control.
extern int moves_left;
// Time held back on every move for what the engine cannot see: the GUI
// handling the move, process scheduling, output.
extern int move_overhead_ms;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;

// Budget of the next search in milliseconds, a plain share of the clock;
// counts moves_left down.
double time_for_move();

// The limits of the engine's next search on the clock; counts moves_left
// down, as time_for_move does.
SearchLimits clock_limits();
