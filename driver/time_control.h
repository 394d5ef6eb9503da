// The time control of a game, as the protocols give it, and the limits of
// the engine's next search that follow from it. This is the one place the
// time budget is computed; the protocols only set the fields.
#pragma once

#include "search/think.h"

constexpr double MS_PER_SECOND = 1000;

// Time held back on every move for what the engine cannot see: the GUI
// handling the move, process scheduling, output.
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

struct TimeControl {
    // The engine's remaining time, from "time" (xboard) or wtime/btime (UCI).
    double clock_ms = 0;
    // Added to the engine's clock after each of its moves; 0 when none.
    double increment_ms = 0;
    // Moves per time control; 0 means the whole game is one control.
    int level_moves = 0;
    // Countdown of the engine's moves to the next control.
    int moves_left = 0;
    int move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
    // The time of every move from "st"; NO_BUDGET when the clock decides.
    double fixed_move_ms = NO_BUDGET;
    // The deepest iteration from "sd"; DEEPEST_ITERATION when none was set.
    int depth_limit = DEEPEST_ITERATION;
    // Whether a clock was ever given ("time" in xboard).
    bool clock_given = false;
    // UCI: whether the last search on the clock knew the moves to the
    // control; the whole-game count starts again when a game goes on
    // without them.
    bool counting_to_control = false;
};

// The limits of the engine's next search in play: a fixed time when "st"
// set one, else the clock's share, both cut at the depth of "sd". A depth
// with no clock and no fixed time is the only limit: a GUI that sets levels
// by depth alone sends neither. No side effect: the count of moves to the
// control is count_search_on_clock's.
SearchLimits limits_for_next_move(const TimeControl& control);

// The step that follows each search limits_for_next_move gave: when the
// clock set its budget, one move fewer is left in the control.
void count_search_on_clock(TimeControl& control);

// The plain share of the clock: the clock divided by the moves still to be
// made in the control.
double plain_share_ms(const TimeControl& control);

// The time the clock keeps back before the next search: the overhead of
// this move and, less the increment, of the moves still to come (up to the
// control, or a long game's worth under a whole-game control).
double clock_reserve_ms(const TimeControl& control);

// The limits of the next search on the clock alone. While the clock holds
// at least twice the reserve the budget is the plain share; below, it
// shrinks in step with the clock to nothing at the reserve, so that the
// move always goes out with the reserve left.
SearchLimits clock_limits(const TimeControl& control);

// --- the protocols' setters ---------------------------------------------------

// xboard's "time" in centiseconds; false, nothing changed, when the clock
// would not be a finite number (it would never run out, or run out at
// random).
bool set_xboard_clock(TimeControl& control, double centiseconds);
// xboard's "level MPS ...": MPS moves per control, 0 or less the whole
// game; the increment only where the protocol reads it. A control by the
// clock ends a fixed time per move.
void set_level(TimeControl& control, int moves);
// "st SECONDS" and "sd DEPTH"; false, nothing changed, when the number
// cannot be obeyed.
bool set_fixed_move_time(TimeControl& control, double seconds);
bool set_depth_limit(TimeControl& control, long long depth);
// UCI's go: the side to move's clock and increment, and movestogo (0 when
// not given).
void set_uci_clock(TimeControl& control, double clock_ms, double increment_ms, int moves_to_go);
// A new UCI game: the count of moves starts again.
void restart_move_count(TimeControl& control);
