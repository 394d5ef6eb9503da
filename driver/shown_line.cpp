// A GUI that finds a move that is not a move, or a line that plays on past
// a draw by rule, warns its user or stops reading: the line is played out
// on the board to see how much of it stands.
#include "driver/shown_line.h"

#include <algorithm>

#include "position/position.h"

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
    const int first = std::max(0, game_key_count - int(reversible_plies));
    int count = 1;
    for (int i = first; i < game_key_count; i++)
        if (game_keys[i] == hash_key)
            count++;
    return count;
}

bool drawn_by_rule()
{
    return reversible_plies >= FIFTY_MOVE_PLIES || occurrences_of_current_position() >= DRAWING_REPETITIONS;
}

}  // namespace

int shown_line(const Move* line, int length, Move* shown)
{
    save_position(live_position);
    const int longest = std::min(length, MAX_PLY - 1 - ply);
    int played_count = 0;
    while (played_count < longest) {
        const Move& move = line[played_count];
        if (!play_listed_move(move.from, move.to, move.flags & PROMO_FLAGS, &shown[played_count]))
            break;
        played_count++;
        if (drawn_by_rule())
            break;
    }
    restore_position(live_position);
    return played_count;
}
