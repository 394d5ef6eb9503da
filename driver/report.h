// The search as the xboard protocol shows it: one report line for each
// better line at the root, and "cut N" when the search ends.
#pragma once

#include <string>

#include "search/think.h"

// At most this many moves of the line are shown.
constexpr int SHOWN_PV_MOVES = 9;

// The report line in its pieces: the header, then each of the count moves
// shown, with the blank after it.
struct ReportLine {
    std::string header;
    int move_count;
    std::string moves[SHOWN_PV_MOVES];
};
ReportLine report_line(const RootReport& report, const Move* moves, int count);

// Protocol 1's: the moves as the table holds them, each piece written as
// it is made and flushed.
void print_thinking(const RootReport& report);
// The same report line without its newline, for output sent whole, and
// with the variation that stands on the board (driver/shown_line.h):
// protocol 2's.
std::string thinking_line(const RootReport& report);

// The listener that prints both, as the engine does in play.
SearchListener xboard_listener();
