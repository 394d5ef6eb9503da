// A GUI that finds a move that is not a move, or a line that plays on past
// a draw by rule, warns its user or stops reading: the line is played out
// on the board to see how much of it stands.
#include "driver/shown_line.h"

#include <algorithm>

#include "position/position.h"
#include "search/tt.h"

namespace {

// Large; kept once rather than on the stack of a search.
SavedPosition live_position;

constexpr int DRAWING_REPETITIONS = 3;
// A hundred plies with no capture and no pawn move: fifty moves each.
constexpr int FIFTY_MOVE_PLIES = 100;

// The positions since the last irreversible move are all the game can
// repeat.
int occurrences_of_current_position()
{
    const int first = std::max(0, game_key_count - int(live_state.reversible_plies));
    int count = 1;
    for (int i = first; i < game_key_count; i++)
        if (game_keys[i] == live_state.hash_key)
            count++;
    return count;
}

bool drawn_by_rule()
{
    return live_state.reversible_plies >= FIFTY_MOVE_PLIES ||
           occurrences_of_current_position() >= DRAWING_REPETITIONS;
}

}  // namespace

int shown_line(const Move* line, int length, Move* shown, int table_depth)
{
    save_position(live_position);
    const int longest = MAX_PLY - 1 - ply;
    int played_count = 0;
    bool drawn = false;
    while (!drawn && played_count < std::min(length, longest)) {
        const Move& move = line[played_count];
        if (!play_listed_move(move.from, move.to, move.flags & PROMO_FLAGS, &shown[played_count]))
            break;
        played_count++;
        drawn = drawn_by_rule();
    }
    // A line that stands in full and stops short of the depth asked for goes
    // on with the table's moves.
    bool whole = played_count == length;
    while (whole && !drawn && played_count < std::min(table_depth, longest)) {
        const SquarePair stored = hash_move(hash_slot(live_state.hash_key));
        whole = !(stored.from == 0 && stored.to == 0) &&
                play_listed_move(stored.from, stored.to, 0, &shown[played_count]);
        played_count += whole ? 1 : 0;
        drawn = whole && drawn_by_rule();
    }
    restore_position(live_position);
    return played_count;
}

namespace {

bool begins_with(const ShownLine& line, const Move& move)
{
    return line.any && line.length > 0 && same_move(line.moves[0], move);
}

}  // namespace

void fill_shown_line(ShownLine& line, const RootReport& report)
{
    line.any = true;
    line.depth = report.depth;
    line.selective_depth = report.selective_depth;
    line.line = report.line;
    line.score = report.score;
    // The table answered for the root move's reply: the search's line
    // stops at the move, and the table's moves show the rest.
    const bool answered_by_table = report.pv_length == 1 && report.depth > 1;
    line.length = shown_line(report.pv, report.pv_length, line.moves, answered_by_table ? report.depth : 0);
}

void ReportedLines::forget()
{
    latest.any = false;
    earlier.any = false;
}

const ShownLine& ReportedLines::heard(const RootReport& report)
{
    if (latest.any && latest.depth != report.depth)
        earlier = latest;
    fill_shown_line(latest, report);
    return latest;
}

const ShownLine* ReportedLines::line_of(const Move& move) const
{
    if (begins_with(latest, move))
        return &latest;
    if (begins_with(earlier, move))
        return &earlier;
    return nullptr;
}

namespace {

// A line that a table hit cut short after its first move still has the
// table's move where it stops: its guess at the reply, when that is legal.
bool table_reply(const Move& move, Move& reply)
{
    save_position(live_position);
    Move played;
    bool found = false;
    if (play_listed_move(move.from, move.to, move.flags & PROMO_FLAGS, &played)) {
        const SquarePair guess = hash_move(hash_slot(live_state.hash_key));
        found = !(guess.from == 0 && guess.to == 0) && play_listed_move(guess.from, guess.to, 0, &reply);
    }
    restore_position(live_position);
    return found;
}

}  // namespace

bool ReportedLines::expected_reply(const Move& move, Move& reply) const
{
    const ShownLine* line = line_of(move);
    if (line == nullptr)
        return false;
    if (line->length >= 2) {
        reply = line->moves[1];
        return true;
    }
    return table_reply(move, reply);
}
