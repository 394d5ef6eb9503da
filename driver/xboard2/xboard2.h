// xboard protocol 2, one line at a time: the protocol's own state beside
// the session's, the handling of a line, and the search a line may call
// for. run_xboard2 puts the input
// thread around these; a test or a fuzz target calls them line by line.
#pragma once

#include <string>

#include "driver/input.h"
#include "search/think.h"

struct Xboard2State {
    // "analyze" until "exit": the engine thinks about the position and
    // never moves.
    bool analyzing = false;
    // The position changed (or its analysis was cut short) since its
    // analysis last ran.
    bool analysis_due = false;
    // "post" and "nopost": the report lines on or off.
    bool show_thinking = true;
    // The limits of the searches with no clock, an analysis and a ponder
    // search; a fuzz target bounds them, a GUI's run until stopped.
    SearchLimits analysis_limits = analysis_without_end();
    // "exclude" and "include": the root moves an analysis leaves out, until
    // the position changes.
    int excluded_count = 0;
    Move excluded[MOVE_LIST_SIZE];

    static SearchLimits analysis_without_end()
    {
        SearchLimits limits;
        limits.infinite = true;
        limits.single_move_ends = false;
        return limits;
    }
};

extern Xboard2State xboard2;

// The session after the "protover N" line that asked for it: the features
// at once, then the lines from the input thread. Returns the exit status.
int run_xboard2();

// The protocol's state at its start, and the features, sent again on each
// "protover N".
void start_xboard2_session();
void send_features();

// The settings (settings.cpp). "memory N" and "cores N": the Hash and the
// Threads option, a larger number cut to the option's most.
void set_clamped(const char* option_name, const std::string& argument, const std::string& line);
// "option NAME=VALUE" for the options offered as features.
void read_option(const std::string& argument, const std::string& line);
// A setting's line that could not be carried out is answered with an error.
bool set_value(bool done, const std::string& line);
// A number, whole or not, and nothing else.
bool is_number(const std::string& text);

enum class Xboard2Step { READ_NEXT, QUIT };

// Carries out one line (without its line end).
Xboard2Step handle_xboard2_line(const std::string& line);

// Searches if the last line calls for it: the engine's move when it is on
// move, or the analysis of a changed position. Returns at once otherwise.
void search_if_due();

// The reader thread's first look at a line (see driver/input.h): what
// cannot wait for the end of a search acts at once.
bool xboard2_urgent(const std::string& line, LineTurn turn);
bool xboard2_may_start_search(const std::string& line);
void xboard2_input_ended(bool searching);

// During an analysis: whether the line, which waits for its end, also
// ends it.
bool disturbs_analysis(const std::string& line);
// "option MultiPV=N": the analysis under way starts again at once with the
// new count of lines, as a GUI's "more" and "fewer" buttons expect.
bool changes_analysis_lines(const std::string& line);

// The limits of the analysis of the position on the board: the MultiPV
// option's lines, and the root moves that are not excluded.
SearchLimits analysis_limits_now();
// Every line is heard here before it is carried out: one that changes the
// game before the opponent plays the reply pondered on makes the move of a
// finished ponder search worthless.
void hear_line_after_ponder(const std::string& line);
// A new session has pondered on nothing.
void forget_finished_ponder();

// "Error (KIND): LINE", the line as it may be shown back.
void report_error(const char* kind, const std::string& line);
// The answer to "ping N": "pong N".
std::string pong_for(const std::string& line);

// True once "quit" arrived during a search, or the end of input during one
// that it stops (a move on the game's clock): the move of that search is
// not played.
bool quit_arrived_in_search();
