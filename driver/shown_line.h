// The variation a report shows a GUI, as UCI and protocol 2 show it.
#pragma once

#include "movegen/movegen.h"
#include "search/think.h"

// Copies into shown the head of line (length moves) that holds up when
// played out from the current position: it ends before the first move that
// is not legal where it stands (the table's rows keep moves of older lines
// past the point where a new one ended), and with the first move that
// reaches a position drawn by threefold repetition, the game's positions
// before the search counted, or by the fifty-move rule. Returns the moves
// copied. A line that holds up in full and is shorter than table_depth
// goes on with the table's moves, as far as they hold up, up to that
// length. The position is put back byte for byte, so a search under way
// goes on as if nothing had happened.
int shown_line(const Move* line, int length, Move* shown, int table_depth = 0);

// A line as a report shows it: its iteration, its score and its legal moves.
struct ShownLine {
    bool any = false;
    int depth = 0;
    int selective_depth = 0;
    int line = 0;  // of several, 1 for the best; 0 when there is one
    int16_t score = 0;
    int length = 0;
    Move moves[MAX_PLY];
};

// The lines a search has reported, kept so that the move it answers with
// can be shown with its line: the latest, and the last one of an earlier
// iteration (a search cut short answers with the move of the last
// iteration it finished).
// The report's line, as it stands on the board.
void fill_shown_line(ShownLine& line, const RootReport& report);

struct ReportedLines {
    ShownLine latest;
    ShownLine earlier;

    void forget();
    // The report's line, as it stands on the board, kept as the latest.
    const ShownLine& heard(const RootReport& report);
    // The line whose first move is this one; nullptr when none is.
    const ShownLine* line_of(const Move& move) const;
    // The reply that the line of the move expects: its second move, or,
    // when the line stops at the move, the table's move after it; legal
    // either way. False when there is none.
    bool expected_reply(const Move& move, Move& reply) const;
};
