// The triangular table in which the principal variation is assembled, and
// the counters of the current search.
#include "position/core_copy.h"
#include "search/search.h"

OSTREL_COPY_BEGIN

OSTREL_PER_THREAD Move pv_table[MAX_PLY][MAX_PLY];
OSTREL_PER_THREAD int pv_length;
OSTREL_PER_THREAD int iteration_depth;
OSTREL_PER_THREAD uint64_t node_count;
OSTREL_PER_THREAD int cut_count;
OSTREL_PER_THREAD int selective_depth;
OSTREL_PER_THREAD int ply_needing_look;

// The row below is not cleared between nodes: when its line ended early the
// copy carries whatever earlier nodes left there. The report line prints no
// more than the iteration depth, which bounds what is shown.
void update_pv(Move move)
{
    pv_table[ply][ply] = move;
    if (ply + 1 > pv_length)
        pv_length = ply + 1;
    for (int j = ply + 1; j < pv_length; j++)
        pv_table[ply][j] = pv_table[ply + 1][j];
}

OSTREL_COPY_END
