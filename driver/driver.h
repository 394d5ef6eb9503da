// The engine's entry, its protocol reader and its turn.
#pragma once

constexpr int LINE_BUFFER_SIZE = 256;
inline constexpr const char* VERSION_TEXT = "0.172 QZ";

// A GUI's SIGINT must not end the engine; see interrupts.cpp.
void ignore_gui_interrupts();

// Start-up and the main loop; returns the exit status.
int run_engine();

// Reads lines until the engine may have to move (true) or must end (false:
// "quit" or the end of input).
bool read_commands();

// What one protocol line asks of the main loop.
enum class LineOutcome { QUIT, ENGINE_MAY_MOVE, READ_NEXT };

LineOutcome handle_line(const char* line);

// Plays the line as the side to move's move; true if a move was played.
bool enter_move(const char* line);

// Searches, plays and announces the engine's move, or the game's result
// when the engine has none.
void engine_turn();
