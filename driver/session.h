// The session that every protocol drives: one game, one time control, and
// the searches the engine makes in it. The session knows no protocol: each
// protocol reads its lines, calls these, and prints its own answers.
#pragma once

#include <string>
#include <vector>

#include "driver/game_record.h"
#include "driver/time_control.h"
#include "position/position.h"

inline constexpr const char* VERSION_TEXT = "0.172 QZ";

struct Session {
    TimeControl time_control;
    // The game since the last new game or set-up position: the position it
    // began in and every move played since (see game_record.h).
    SavedPosition game_start;
    std::vector<std::string> moves_played;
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

// Plays the line as the side to move's move, as protocol 1 reads it (the
// first four characters name the squares, the fifth the promotion); true
// if a move was played. The game record does not hear of it.
bool enter_move(const char* line);

// The limits of the engine's next move from the time control, its count of
// moves to the control taken.
SearchLimits limits_for_engine_move();

// The input thread listens beside a search from start_listening to
// stop_listening: every line that arrives meanwhile, and every line still
// queued at the start, goes to the protocol's urgent hook as arriving
// during a search, and may stop it or hand it the limits of a ponder hit.
// The stop flag and any limits handed over are cleared before the queue is
// looked at again, so that a stop waiting there stops this search.
void start_listening();
void stop_listening();
// A search between the two.
ThinkResult search_while_listening(const SearchLimits& limits, const SearchListener& listener);

// The engine's move after its search: the move the search chose, played
// and recorded; when the side to move has none, whether it is in check
// (mated) or not (stalemated).
struct EngineMove {
    bool played;
    Move move;  // as the generator lists it
    bool in_check;
};
EngineMove play_engine_move(const Move& best);
