// The engine's clock and time control, from "time" and "level", and the
// share of it that one search may spend.
#pragma once

// Engine settings from "time" and "level".
extern double clock_ms;
extern int level_moves;
extern int moves_left;

// Budget of the next search in milliseconds; counts moves_left down.
double time_for_move();
