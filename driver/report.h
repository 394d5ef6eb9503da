// The search as the xboard protocol shows it: one report line for each
// better line at the root, and "cut N" when the search ends.
#pragma once

#include <string>

#include "search/think.h"

void print_thinking(const RootReport& report);
// The same report line without its newline, for output sent whole, and
// with the variation that stands on the board (driver/shown_line.h):
// protocol 2's.
std::string thinking_line(const RootReport& report);

// The listener that prints both, as the engine does in play.
SearchListener xboard_listener();
