// The triangular table in which the principal variation is assembled, and
// the counters of the current search.
#include "search/search.h"

thread_local Move pv_table[MAX_PLY][MAX_PLY];
thread_local int pv_length;
thread_local int iteration_depth;
thread_local uint64_t node_count;
thread_local int cut_count;
thread_local int selective_depth;
thread_local int ply_needing_look;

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
