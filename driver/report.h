// The search as the xboard protocol shows it: one report line for each
// better line at the root, and "cut N" when the search ends.
#pragma once

#include <string>

#include "search/think.h"

// At most this many moves of the line are shown.
constexpr int SHOWN_PV_MOVES = 9;

// The report line in its pieces: the header, then each move shown with
// the blank after it.
struct ReportLine {
    std::string header;
    int move_count;
    std::string moves[SHOWN_PV_MOVES];
};
ReportLine report_line(const RootReport& report);

// Protocol 1 writes each piece as it is made, flushed.
void print_thinking(const RootReport& report);
// The same report line without its newline, for output sent whole.
std::string thinking_line(const RootReport& report);

// The listener that prints both, as the engine does in play.
SearchListener xboard_listener();
