// Standard input for the front-ends that listen while the engine thinks:
// lines of any length, read on a thread of their own and queued for the
// main loop, with a first look at each line as it arrives for what cannot
// wait until the search ends ("stop", "?", "quit", "isready").
#pragma once

#include <string>

// A line longer than this is cut to it, and the cut is told; no GUI sends
// one, and memory is not to be had for the asking.
constexpr size_t LONGEST_LINE = 1 << 20;

// Where a line stands against the searches when the reader looks at it. A
// line that follows one that may start a search of its own belongs to that
// search, not to the one running: a "stop" sent after a later "go" ends
// that go's search.
enum class LineTurn {
    IDLE,         // no search runs: the main loop takes the line in its turn
    THIS_SEARCH,  // the line follows the running search's start
    LATER,        // a line that may start another search is queued before it
};

struct InputHooks {
    // On the reader's thread, for each line as it arrives, and again at the
    // start of a search for each line still queued. True when the hook
    // dealt with the line in full and it must not be queued.
    bool (*urgent)(const std::string& line, LineTurn turn) = nullptr;
    // Whether the main loop may start a search for the line: the lines
    // queued behind it wait for that search.
    bool (*may_start_search)(const std::string& line) = nullptr;
    // On the reader's thread, when standard input ends.
    void (*ended)(bool searching) = nullptr;
};

// Starts the reader; from then on only it reads standard input.
void start_input(const InputHooks& hooks);
// Whether the reader has been started: a test or a fuzz target that hands
// the lines over itself has none, and no line can arrive during a search.
bool input_is_read();

struct InputLine {
    std::string text;  // without its line end ("\n" or "\r\n")
    bool cut;          // the line ran past LONGEST_LINE
};

// The next queued line, waiting for one; false once the input has ended and
// every line before the end has been taken.
bool next_input_line(InputLine& line);

// A search begins or ends. At the begin, every line still queued is shown
// to the urgent hook again, now as arriving during the search (or later,
// behind a line that may start another): a "stop" that overtook the
// search's own start is not lost, and an "isready" is not left waiting
// behind it.
void set_searching(bool searching);
