// The session that every protocol drives: one game, one time control, and
// the searches the engine makes in it. The session knows no protocol: each
// protocol reads its lines, calls these, and prints its own answers.
#pragma once

#include <string>
#include <vector>

#include "driver/game_record.h"
#include "driver/move_entry.h"
#include "driver/pending_search.h"
#include "driver/shown_line.h"
#include "driver/strength.h"
#include "driver/time_control.h"
#include "position/position.h"

inline constexpr const char* VERSION_TEXT = "0.172 QZ";

struct Session {
    TimeControl time_control;
    // The game since the last new game or set-up position: the position it
    // began in and every move played since (see game_record.h).
    GameRecord game;
    // The position before a GUI's set-up, to go back to if it is refused.
    SavedPosition before_set_up;
    // False after a position the protocol refused (and, in UCI, before the
    // first one): the engine neither plays nor searches until the next.
    bool position_given = true;
    // The MultiPV option: the best lines each depth of an analysis shows.
    int search_lines = 1;
    // Thinking on the opponent's time: UCI's Ponder option, protocol 2's
    // "hard" and "easy". In UCI the GUI starts each ponder search, and the
    // engine names the move to ponder on; in protocol 2 the engine ponders
    // after each of its moves.
    bool ponder = false;
    // The search under way is the engine's move on the clock: the move is
    // counted on it once the search ends. Set as the search starts, or by
    // a ponder hit on the reader's thread (under the input's lock, as the
    // search's end is).
    bool move_on_clock = false;
    // The searches at a level below full strength (driver/strength.h).
    LevelState level;
    // The search a UCI "go" prepared, run in its turn, and what the
    // reader's thread hears while any search runs (driver/pending_search.h).
    PendingSearch pending;
    SearchWatch watch;
    // The lines the last search reported: the move announced is shown with
    // its line, and its line names the reply to ponder on.
    ReportedLines reported;
    PonderState pondering;
};

extern Session session;

// The start-up of every session, before its first line: the tables, the
// start position and a cleared hash table.
void start_engine();

// A GUI's SIGINT must not end the engine; see interrupts.cpp.
void ignore_gui_interrupts();

// The start position, its record begun: a new game that keeps what the
// table learnt.
void set_up_start_position();
// A new game: the start position, the table cleared, no depth limit from
// "sd". The clock and the time control survive it.
void new_game();
// The next search is of another game, searched as by a fresh engine: the
// table and the killers and history of earlier searches are forgotten.
void forget_earlier_games();

// A GUI's position is set up between these two. begin keeps the old one
// aside; end with the new one refused puts the board back byte for byte,
// and no position is given until the next; taken, the game's record begins
// with it. The side the engine plays is kept either way.
void begin_position_set_up();
void end_position_set_up(bool taken);

// The limits of the engine's next move from the time control; the move is
// counted on the clock by session_search.
SearchLimits limits_for_engine_move();

// The input thread listens beside a search from start_listening to
// stop_listening: every line that arrives meanwhile, and every line still
// queued at the start, goes to the protocol's urgent hook as arriving
// during a search, and may stop it or hand it the limits of a ponder hit.
// The stop flag and any limits handed over are cleared before the queue is
// looked at again, so that a stop waiting there stops this search.
void start_listening();
void stop_listening();

// The engine's move as it was searched.
struct SearchedMove {
    Move move;   // the move to play: the search's, or the line drawn at a level
    Move found;  // the search's own
    uint64_t nodes;
    // Below full strength, the line drawn (driver/strength.h), as the
    // protocol's listener would have heard it; nullptr at full strength.
    const RootReport* drawn;
    // How a ponder search ended: still PONDERING when it ended by itself.
    PonderPhase ponder_end;
};

// What a protocol does once its search has ended, while the input is still
// read beside it: UCI shows the last line.
using SearchEnded = void (*)(const SearchedMove& searched);

// The engine's move under these limits, counted on the clock or not.
PendingSearch move_search(const SearchLimits& limits, bool on_clock);

// Every search of every protocol, pondering and analysis included, in this
// order: the playing level's limits and listener (an analysis is at full
// strength), the search while listening, the line drawn at the level, the
// protocol's end of the search, the wait for the word that ends a search
// that waits for "stop" (only while the input is read beside it: with
// nobody reading, no word could come), and the move counted on the clock
// when the search (or a ponder hit) says it is on it.
SearchedMove session_search(const PendingSearch& search, const SearchListener& listener,
                            SearchEnded ended = nullptr);

// From the reader's thread: the search under way stops, and the answer
// that waits for the word stops waiting.
void session_stop_search();
// "quit" during a search: the search stops and its move is not played.
void session_quit_search();
// From the reader's thread during a ponder search: the opponent played the
// move pondered on. The search goes on as the engine's move under these
// limits at the playing level, counted on the clock when on_clock.
void session_ponder_hit(const SearchLimits& limits, bool on_clock);
// The move of a ponder search that ended by itself in the position now on
// the board, before the opponent played the reply it searched: the
// engine's answer to that reply, counted on the clock as a searched move
// is. False when none is kept; none is kept afterwards either way.
bool session_finished_ponder_move(Move& move);
// With pondering on, the reply the line of the move announced expects.
bool session_ponder_move(const Move& best, Move& reply);

// The engine's move after its search: the move the search chose, played
// and recorded; when the side to move has none, whether it is in check
// (mated) or not (stalemated).
struct EngineMove {
    bool played;
    Move move;  // as the generator lists it
    bool in_check;
};
EngineMove play_engine_move(const Move& best);
