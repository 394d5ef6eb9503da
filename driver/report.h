// The search report line, written each time the root finds a better move.
#pragma once

#include <cstdint>

void print_thinking(int16_t score);
