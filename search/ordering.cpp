// Move ordering: the hash move first, then captures by most valuable victim
// and least valuable attacker, queen promotions, the two killers of the ply,
// knight promotions, and the quiet moves by how often they cut off before.
#include "search/search.h"

Move killer1[MAX_PLY];
Move killer2[MAX_PLY];
int32_t history[120][120];

constexpr int16_t HASH_MOVE_ORDER = 12000;
constexpr int16_t QUEEN_PROMOTION_ORDER = 1200;
constexpr int16_t KILLER1_ORDER = 800;
constexpr int16_t KILLER2_ORDER = 750;
constexpr int16_t KNIGHT_PROMOTION_ORDER = 710;
// Keeps every quiet move below the killers and the knight promotions, and
// every score inside 16 bits however large the counters grow.
constexpr int32_t HISTORY_CAP = 700;

static bool same_squares(const Move& move, const Move& other)
{
    return move.from == other.from && move.to == other.to;
}

// The board is read before the move is made: the victim still stands on the
// destination and the attacker on its square.
static int16_t capture_order(const Move& move)
{
    return int16_t(victim_value[board[move.to].kind] - attacker_rank[board[move.from].kind]);
}

static int16_t move_order(const Move& move, uint8_t hash_from, uint8_t hash_to)
{
    if (move.from == hash_from && move.to == hash_to)
        return HASH_MOVE_ORDER;
    if (move.flags & CAPTURE)
        return capture_order(move);
    if (move.flags & PROMO_Q)
        return QUEEN_PROMOTION_ORDER;
    if (same_squares(move, killer1[ply]))
        return KILLER1_ORDER;
    if (same_squares(move, killer2[ply]))
        return KILLER2_ORDER;
    if (move.flags & PROMO_N)
        return KNIGHT_PROMOTION_ORDER;
    int32_t count = history[move.from][move.to];
    return int16_t(count < HISTORY_CAP ? count : HISTORY_CAP);
}

void order_moves(uint8_t hash_from, uint8_t hash_to, Move* moves, int count)
{
    for (int i = 0; i < count; i++)
        moves[i].score = move_order(moves[i], hash_from, hash_to);
}

void score_captures(Move* moves, int count)
{
    for (int i = 0; i < count; i++)
        moves[i].score = (moves[i].flags & CAPTURE) ? capture_order(moves[i]) : int16_t(0);
}

// Only a strictly higher score displaces the best so far, so equal moves are
// tried in the order the generator listed them.
void pick_best(int start, Move* moves, int count)
{
    int best = start;
    for (int i = start + 1; i < count; i++) {
        if (moves[i].score > moves[best].score)
            best = i;
    }
    Move chosen = moves[best];
    moves[best] = moves[start];
    moves[start] = chosen;
}

void make_order_keys(const Move* moves, int32_t* keys, int count)
{
    for (int i = 0; i < count; i++)
        keys[i] = order_key(moves[i].score, i);
}

void record_cutoff(Move move, int depth)
{
    killer2[ply] = killer1[ply];
    killer1[ply] = move;
    history[move.from][move.to] += depth + 1;
}
