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
// xboard under a virtual display, eight at once, charged a move that the
// engine made in a millisecond 80 ms on average, 100 ms at the 99th
// percentile and 110 ms at worst: it draws the move before it reads the
// next one.
constexpr int DEFAULT_MOVE_OVERHEAD_MS = 100;
// UCI GUIs and match runners draw nothing between moves: fastchess, eight
// games at once, charged at most 2 ms a move. Five times that is held back;
// xboard's 100 ms would keep a whole-game reserve of 10 s, and at 8 s for
// the game the engine would never think.
constexpr int UCI_MOVE_OVERHEAD_MS = 10;
// Under a whole-game control the game may always go on: the overhead of
// this many more moves stays on the clock however long it has lasted.
// At xboard's average charge the reserve alone lasts 125 moves, and a game
// at 20 s for the whole game some 150 moves, more than games between
// engines take.
constexpr int LONG_GAME_RESERVE_MOVES = 100;

// Budget of the next search in milliseconds, a plain share of the clock;
// counts moves_left down.
double time_for_move();

// The time the clock keeps back before the next search: the overhead of
// this move and, less the increment, of the moves still to come (up to the
// control, or a long game's worth under a whole-game control).
double clock_reserve_ms();

// The limits of the engine's next search on the clock; counts moves_left
// down, as time_for_move does. While the clock holds at least twice the
// reserve the budget is time_for_move's share; below, it shrinks in step
// with the clock to nothing at the reserve, so that the move always goes
// out with the reserve left.
SearchLimits clock_limits();
