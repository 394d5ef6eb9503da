// The first xboard protocol, byte for byte as the engine has always spoken
// it: each line is a command known by its first characters, or a move, and
// nothing is read while the engine thinks.
#pragma once

// A line of up to 255 characters and its terminator; a longer one is read
// in pieces.
constexpr int LINE_BUFFER_SIZE = 256;

// What one protocol line asks of the main loop. A line "protover N" with N
// of 2 or more asks for protocol 2, which the caller then hands over to.
enum class LineOutcome { QUIT, ENGINE_MAY_MOVE, READ_NEXT, SPEAK_PROTOCOL_2 };

LineOutcome handle_line(const char* line);

// Reads lines until one asks the main loop for something: that the engine
// may have to move, that the program end ("quit" or the end of input) or
// that the session switch to protocol 2. Never READ_NEXT.
LineOutcome read_commands();

// Searches, plays and announces the engine's move, or the game's result
// when the engine has none.
void engine_turn();

// The session from its first line, which the caller has read, to its end
// or to a switch to protocol 2 (SPEAK_PROTOCOL_2); otherwise QUIT.
LineOutcome run_xboard1(const char* first_line);
