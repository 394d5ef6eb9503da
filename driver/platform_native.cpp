// The native program: the GUI's lines come on standard input, and the
// machine holds whatever the search can use.
#ifndef __EMSCRIPTEN__

#include <cstdio>
#include <thread>

#include "driver/hash_size.h"
#include "driver/platform.h"
#include "search/think.h"

namespace {

// Reads one line of any length, keeping the first LONGEST_LINE characters;
// false at the end of input with nothing read.
bool read_line(InputLine& line)
{
    line.text.clear();
    line.cut = false;
    int c;
    bool read_any = false;
    while ((c = std::getchar()) != EOF) {
        read_any = true;
        if (c == '\n')
            break;
        if (line.text.size() < LONGEST_LINE)
            line.text.push_back(char(c));
        else
            line.cut = true;
    }
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    return read_any;
}

void read_standard_input(LineReceiver receiver)
{
    InputLine line;
    while (read_line(line))
        receiver.line(line);
    receiver.ended();
}

}  // namespace

bool read_first_line(char* text, int size) { return std::fgets(text, size, stdin) != nullptr; }

// The reader is never joined: at the end of the program it may still be
// waiting for input.
void receive_lines(const LineReceiver& receiver) { std::thread(read_standard_input, receiver).detach(); }

int most_threads_offered() { return MAX_SEARCH_THREADS; }

int largest_hash_mb() { return MAX_HASH_MB; }

#endif
