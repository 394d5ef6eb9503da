// The session that every protocol drives: one game, one time control, and
// the searches the engine makes in it. The session knows no protocol: each
// protocol reads its lines, calls these, and prints its own answers.
#pragma once

#include "driver/time_control.h"

inline constexpr const char* VERSION_TEXT = "0.172 QZ";

struct Session {
    TimeControl time_control;
};

extern Session session;

// The start-up of every session, before its first line: the tables, the
// start position and a cleared hash table.
void start_engine();

// A GUI's SIGINT must not end the engine; see interrupts.cpp.
void ignore_gui_interrupts();

// Plays the line as the side to move's move, as protocol 1 reads it (the
// first four characters name the squares, the fifth the promotion); true
// if a move was played.
bool enter_move(const char* line);

// The limits of the engine's next move from the time control, its count of
// moves to the control taken.
SearchLimits limits_for_engine_move();
