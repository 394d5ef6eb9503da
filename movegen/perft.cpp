// Every ply generates into a list of its own; a full list may have dropped
// moves, so a count stops at the first one.
#include "movegen/perft.h"

namespace {

bool list_overflow;

int generate(Move* list)
{
    const int n = gen_moves(list);
    if (n == MOVE_LIST_SIZE)
        list_overflow = true;
    return list_overflow ? 0 : n;
}

uint64_t count_leaves(int depth)
{
    if (depth == 0)
        return 1;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n && !list_overflow; i++) {
        if (!make_move(list[i], in_check))
            continue;
        leaves += depth == 1 ? 1 : count_leaves(depth - 1);
        unmake_move(list[i]);
    }
    return list_overflow ? 0 : leaves;
}

}  // namespace

PerftCount perft(int depth)
{
    list_overflow = false;
    const uint64_t leaves = count_leaves(depth);
    return PerftCount{leaves, list_overflow};
}

void perft_divide(int depth, PerftDivision& division)
{
    list_overflow = false;
    division.move_count = 0;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < n && !list_overflow; i++) {
        if (!make_move(list[i], in_check))
            continue;
        const uint64_t below = count_leaves(depth - 1);
        unmake_move(list[i]);
        if (list_overflow)
            break;
        division.moves[division.move_count] = list[i];
        division.leaves[division.move_count] = below;
        division.move_count++;
    }
    division.overflow = list_overflow;
}
