// The engine's entry, its protocol reader and its turn.
#pragma once

constexpr int LINE_BUFFER_SIZE = 256;
inline constexpr const char* VERSION_TEXT = "0.172 QZ";

// A GUI's SIGINT must not end the engine; see interrupts.cpp.
void ignore_gui_interrupts();

// Start-up and the main loop; returns the exit status.
int run_engine();

// Reads lines until the engine may have to move (1) or must end (0).
int read_commands();

// Handles one protocol line; the same return values as read_commands, and
// -1 when the next line must be read.
int handle_line(const char* line);

// Plays the line as the side to move's move; 1 if a move was played.
int enter_move(const char* line);

// Searches, plays and announces the engine's move, or the game's result
// when the engine has none.
void engine_turn();
