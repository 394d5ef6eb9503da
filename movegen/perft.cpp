// Every ply generates into a list of its own; a full list may have dropped
// moves, so a count stops at the first one.
#include "movegen/perft.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

namespace {

// Below this many plies a count takes too little time to be worth a look
// at the stop flag.
constexpr int STOP_LOOK_DEPTH = 3;

OSTREL_PER_COPY bool list_overflow;
OSTREL_PER_COPY const std::atomic<bool>* stop_flag;
OSTREL_PER_COPY bool stopped;
// Either of the two: one flag for the loops to look at.
OSTREL_PER_COPY bool given_up;

// Taking a capture back reorders the piece lists, which a later search's
// counts depend on: the position before a count is put back whole. Large,
// so kept once.
OSTREL_PER_COPY SavedPosition before_count;

int generate(Move* list)
{
    const int n = gen_moves(list);
    if (n == MOVE_LIST_SIZE)
        list_overflow = given_up = true;
    return given_up ? 0 : n;
}

uint64_t count_leaves(int depth)
{
    if (depth == 0)
        return 1;
    if (depth >= STOP_LOOK_DEPTH && stop_flag && stop_flag->load(std::memory_order_relaxed))
        stopped = given_up = true;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n && !given_up; i++) {
        if (!make_board_move(list[i], in_check))
            continue;
        leaves += depth == 1 ? 1 : count_leaves(depth - 1);
        unmake_move(list[i]);
    }
    return given_up ? 0 : leaves;
}

void start_count(const std::atomic<bool>* stop)
{
    list_overflow = false;
    stopped = false;
    given_up = false;
    stop_flag = stop;
}

}  // namespace

PerftCount perft(int depth)
{
    start_count(nullptr);
    save_position(before_count);
    const uint64_t leaves = count_leaves(depth);
    restore_position(before_count);
    return PerftCount{leaves, list_overflow};
}

void perft_divide(int depth, PerftDivision& division, const std::atomic<bool>* stop)
{
    start_count(stop);
    save_position(before_count);
    division.move_count = 0;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < n && !given_up; i++) {
        if (!make_board_move(list[i], in_check))
            continue;
        const uint64_t below = count_leaves(depth - 1);
        unmake_move(list[i]);
        if (given_up)
            break;
        division.moves[division.move_count] = list[i];
        division.leaves[division.move_count] = below;
        division.move_count++;
    }
    division.overflow = list_overflow;
    division.stopped = stopped;
    restore_position(before_count);
}

OSTREL_COPY_END
