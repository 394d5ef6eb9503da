// The engine's entry, its protocol reader and its turn.
#pragma once

constexpr int LINE_BUFFER_SIZE = 256;
inline constexpr const char* VERSION_TEXT = "0.172 QZ";

// A GUI's SIGINT must not end the engine; see interrupts.cpp.
void ignore_gui_interrupts();

// Start-up and the main loop; returns the exit status.
int run_engine();

// What one protocol line asks of the main loop. A session that begins with
// "uci" speaks UCI from then on, and one that sends "protover N" with N of
// 2 or more speaks protocol 2: both leave this reader for their own.
enum class LineOutcome { QUIT, ENGINE_MAY_MOVE, READ_NEXT, SPEAK_UCI, SPEAK_PROTOCOL_2 };

LineOutcome handle_line(const char* line);

// "time N" (centiseconds) and "level MPS ..." (its first number) as
// protocol 1 reads them; false, nothing changed, when unreadable.
bool read_time(const char* line);
bool read_level(const char* line);

// The version of the last "protover" line that switched protocols.
extern int protocol_version;

// Reads lines until one asks the main loop for something: that the engine
// may have to move, that the program end ("quit" or the end of input) or
// that the session switch protocols. Never READ_NEXT.
LineOutcome read_commands();
// The next line read is the session's first again (for running many
// sessions in one process, as the fuzzer does).
void restart_command_reader();

// Plays the line as the side to move's move; true if a move was played.
bool enter_move(const char* line);

// Searches, plays and announces the engine's move, or the game's result
// when the engine has none.
void engine_turn();
