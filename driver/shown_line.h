// The variation a report shows a GUI, as UCI and protocol 2 show it.
#pragma once

#include "movegen/movegen.h"

// Copies into shown the head of line (length moves) that holds up when
// played out from the current position: it ends before the first move that
// is not legal where it stands (the table's rows keep moves of older lines
// past the point where a new one ended), and with the first move that
// reaches a position drawn by threefold repetition, the game's positions
// before the search counted, or by the fifty-move rule. Returns the moves
// copied. The position is put back byte for byte, so a search under way
// goes on as if nothing had happened.
int shown_line(const Move* line, int length, Move* shown);
