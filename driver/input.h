// Standard input for the front-ends that listen while the engine thinks:
// lines of any length, read on a thread of their own and queued for the
// main loop, with a first look at each line as it arrives for what cannot
// wait until the search ends ("stop", "?", "quit", "isready").
#pragma once

#include <string>

// A line longer than this is cut to it, and the cut is told; no GUI sends
// one, and memory is not to be had for the asking.
constexpr size_t LONGEST_LINE = 1 << 20;

struct InputHooks {
    // On the reader's thread, for each line as it arrives, and again at the
    // start of a search for each line still queued. searching says whether
    // a search is running. True when the hook dealt with the line in full
    // and it must not be queued.
    bool (*urgent)(const std::string& line, bool searching) = nullptr;
    // On the reader's thread, when standard input ends.
    void (*ended)(bool searching) = nullptr;
};

// Starts the reader; from then on only it reads standard input.
void start_input(const InputHooks& hooks);

struct InputLine {
    std::string text;  // without its line end ("\n" or "\r\n")
    bool cut;          // the line ran past LONGEST_LINE
};

// The next queued line, waiting for one; false once the input has ended and
// every line before the end has been taken.
bool next_input_line(InputLine& line);

// A search begins or ends. At the begin, every line still queued is shown
// to the urgent hook again, now as arriving during the search: a "stop"
// that overtook the search's own start is not lost, and an "isready" is not
// left waiting behind it.
void set_searching(bool searching);
