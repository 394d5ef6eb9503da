// The UCI front-end, line by line: each line is handled on the caller's
// thread, and a "go" only prepares its search, which the caller runs. The
// loop in uci.cpp reads the lines on a thread of its own and answers what
// cannot wait ("isready", "stop") while the engine thinks; a test or a fuzz
// target calls the same functions without any thread.
#pragma once

#include <string>
#include <vector>

#include "driver/session.h"
#include "driver/text.h"
#include "search/think.h"

enum class UciOutcome { READ_NEXT, SEARCH, QUIT };

// What the last "go" asked for: the session's pending search, as "go"
// reads it from its words ("go infinite" waits for "stop", "go ponder" for
// "ponderhit", "go perft N" counts instead of searching).
using UciGo = PendingSearch;

// The session after its first line "uci", which it answers; returns the
// exit status.
int run_uci();

// A new session: no position given yet, the options as at start-up.
void start_uci_session();

// Handles one line (without its line end). SEARCH: the line was a "go",
// and uci_go() holds its limits.
UciOutcome uci_line(const std::string& line);

// Whether the line is a "go": the input holds back the words meant for its
// search ("stop", "ponderhit") until that search runs.
bool uci_may_start_search(const std::string& line);

// The search the last "go" prepared: the session's pending search.
UciGo& uci_go();

// Whether nothing but a "stop" would end a search with these limits.
bool only_a_stop_ends(const SearchLimits& limits);

// The last "info" line, of the move announced, when the search ends.
void send_search_end(const SearchedMove& searched);
// Runs it through the session: an "info" line for each better line at the
// root, then ended when the search ends, before the input stops being read
// beside it; an answer that waits for "stop" waits there. Returns the move
// to announce.
Move uci_think(const UciGo& go, SearchEnded ended = send_search_end);

// "go perft": the leaves under each root move, then their sum. A stop ends
// the count, with nothing but an info string.
void send_perft(int depth);

// "bestmove ..." for the move uci_think returned, "bestmove 0000" when
// there is no legal move. With the Ponder option on, the reply its line
// expects follows as "ponder ...", when the line has one.
void send_bestmove(const Move& best);

// The handshake's answer to "uci": the engine's name, its options, "uciok".
void send_uci_identity();

// "info string ..." with the text, made safe to show on one line.
void send_info_string(const std::string& text);
// A piece of what the GUI sent, cut short and with control characters
// replaced, for quoting in an "info string".
std::string quoted(const std::string& text);

// The parts of uci_line, one per command.
void set_up_position(const std::vector<std::string>& words, size_t first);
void forget_position();
void read_setoption(const std::vector<std::string>& words, size_t first);
void new_uci_game();
// False when the "go" cannot be searched (no position), or asks for a
// count with no depth it can take; it has then been answered.
bool prepare_go(const std::vector<std::string>& words, size_t first);
// A new session knows nothing of the moves to a control.
void forget_control();

// Coordinate notation as UCI writes it: e2e4, e7e8q, e1g1 for castling.
std::string move_text(const Move& move);
