// Moves named from outside the search, typed by the opponent or chosen and
// announced by the engine: whatever the text or the record says, the move
// played is always one the generator made and make_move accepted.
#include "movegen/movegen.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

bool play_listed_move(int from, int to, uint16_t promotion, Move* played)
{
    const bool in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        const Move& move = list[i];
        if (move.from != from || move.to != to)
            continue;
        if (promotion != 0 && !(move.flags & promotion))
            continue;
        if (make_move(move, in_check)) {
            *played = move;
            return true;
        }
    }
    return false;
}

namespace {

// The position while its moves are tried.
OSTREL_PER_THREAD SavedPosition before_listing;

}  // namespace

int list_legal_moves(Move* list)
{
    save_position(before_listing);
    const bool in_check = side_in_check(side_to_move);
    Move listed[MOVE_LIST_SIZE];
    const int count = gen_moves(listed);
    int legal = 0;
    for (int i = 0; i < count; i++) {
        if (!make_move(listed[i], in_check))
            continue;
        unmake_move(listed[i]);
        list[legal++] = listed[i];
    }
    // Taking a capture back reorders the piece lists, which the search's
    // counts depend on.
    restore_position(before_listing);
    return legal;
}

OSTREL_COPY_END
