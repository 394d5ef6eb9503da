// The searches: quiescence, the principal variation search, the root, and
// the principal-variation table and counters they share.
#pragma once

#include <cstdint>

#include "movegen/movegen.h"
#include "position/core_copy.h"
#include "search/ordering.h"
#include "search/think.h"
#include "search/tt.h"

OSTREL_COPY_BEGIN

// --- principal variation and counters -------------------------------------------

extern OSTREL_PER_THREAD Move pv_table[MAX_PLY][MAX_PLY];
extern OSTREL_PER_THREAD int pv_length;
extern OSTREL_PER_THREAD int iteration_depth;
extern OSTREL_PER_THREAD uint64_t node_count;
extern OSTREL_PER_THREAD int cut_count;
// The deepest ply a node of the iteration under way has been entered at.
extern OSTREL_PER_THREAD int selective_depth;
// A node entered below this ply is neither deeper than selective_depth nor
// at the last ply the stacks hold, so one test settles both for almost
// every node. It never stands above that bound: 0 only costs a look.
extern OSTREL_PER_THREAD int ply_needing_look;

void update_pv(Move move);

inline void reset_selective_depth()
{
    selective_depth = 0;
    ply_needing_look = 0;
}

// Notes the ply of the node entered; true when it is the last the stacks
// hold, where the node is only evaluated.
inline bool note_ply_reached()
{
    if (ply < ply_needing_look)
        return false;
    if (ply > selective_depth)
        selective_depth = ply;
    ply_needing_look = selective_depth < MAX_PLY - 1 ? selective_depth + 1 : MAX_PLY;
    return ply > MAX_PLY - 1;
}

// --- the searches ---------------------------------------------------------------

constexpr int16_t ABORT_SCORE = 32000;
constexpr int16_t MATE_THREAT = -9899;
constexpr uint8_t NO_RECAPTURE = 10;
constexpr int16_t ONLY_MOVE_SCORE = 9500;
constexpr int16_t MATE_FOUND = 9000;
// The window of every iteration at the root.
constexpr int16_t ROOT_WINDOW = 10000;
constexpr int32_t LAZY_MATERIAL = 305;
constexpr int32_t LAZY_MARGIN = 250;

inline bool is_abort(int score) { return score == ABORT_SCORE || score == -ABORT_SCORE; }

// Whether the search must stop now: its budget spent, its node limit
// reached or a stop requested. Reads the clock every time.
bool out_of_time();
// The poll every search node makes on entry: the clock is read only when the
// node count is a multiple of 1024.
bool polled_out_of_time();
int16_t lazy_eval(int16_t alpha, int16_t beta);
// A test seam: the quiescence search of the position as it stands, finding
// out itself whether the side to move is in check. The search enters
// through quiesce_node, which is told.
int16_t quiesce(int16_t alpha, int16_t beta);
int16_t quiesce_node(int16_t alpha, int16_t beta, bool in_check);
int16_t search(int depth, int16_t alpha, int16_t beta, bool in_check, bool allow_null, uint8_t last_to);
int16_t search_root(int depth, int16_t alpha, int16_t beta);

// The running search's budget and the clock reading it began at.
extern OSTREL_PER_THREAD double move_time_ms;
extern OSTREL_PER_THREAD int search_start_ms;
// A test seam: the limits of no search in particular (no node or depth
// limit, one line), for a search that a test calls below the root.
void use_no_search_limits();

// The answer when the clock stops the first iteration: the root move that
// iteration entered in pv_table, else the first legal move, else the empty
// move a1a1 when there is no legal move.
Move cut_first_iteration_move();

OSTREL_COPY_END
