// Move ordering: the hash move first, then captures by most valuable victim
// and least valuable attacker, queen promotions, the two killers of the ply,
// knight promotions, and the quiet moves by how often they cut off before.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "position/core_copy.h"
#include "search/ordering.h"

OSTREL_COPY_BEGIN

OSTREL_PER_THREAD Move killer1[MAX_PLY];
OSTREL_PER_THREAD Move killer2[MAX_PLY];
OSTREL_PER_THREAD int16_t history[120][120];

constexpr int16_t HASH_MOVE_ORDER = 12000;
constexpr int16_t QUEEN_PROMOTION_ORDER = 1200;
constexpr int16_t KILLER1_ORDER = 800;
constexpr int16_t KILLER2_ORDER = 750;
constexpr int16_t KNIGHT_PROMOTION_ORDER = 710;
// Keeps every quiet move below the killers and the knight promotions, and
// every score inside 16 bits however large the counters grow.
constexpr int32_t HISTORY_CAP = 700;
// Far above the cap, and below where a count of 16 bits would wrap by the
// most one cutoff adds.
constexpr int32_t HISTORY_CEILING = INT16_MAX - MAX_PLY - 1;

// Both squares of a move as one number, so that a move is matched against
// the hash move and the killers by one comparison each. The two squares
// lead the record, so the number is one load; what it is depends on the
// machine's byte order, and every number compared is made here alike.
static uint16_t squares_of(const Move& move)
{
    static_assert(offsetof(Move, to) == offsetof(Move, from) + 1, "the squares side by side");
    uint16_t squares;
    std::memcpy(&squares, &move.from, sizeof squares);
    return squares;
}

// The board is read before the move is made: the victim still stands on the
// destination and the attacker on its square.
static int16_t capture_order(const Move& move)
{
    return int16_t(victim_value[board[move.to].kind] - attacker_rank[board[move.from].kind]);
}

// What a move is matched against, taken once for the whole list.
struct OrderSquares {
    uint16_t hash;
    uint16_t killer1;
    uint16_t killer2;
};

static OrderSquares order_squares(uint8_t hash_from, uint8_t hash_to)
{
    const Move hashed = {hash_from, hash_to, 0, 0};
    return {squares_of(hashed), squares_of(killer1[ply]), squares_of(killer2[ply])};
}

[[gnu::always_inline]] static inline int16_t move_order(const Move& move, const OrderSquares& squares)
{
    const uint16_t here = squares_of(move);
    if (here == squares.hash)
        return HASH_MOVE_ORDER;
    // Most moves neither capture nor promote to a queen or a knight: one
    // test sends them straight to the killers and the history.
    if (move.flags & (CAPTURE | PROMO_Q | PROMO_N)) {
        if (move.flags & CAPTURE)
            return capture_order(move);
        if (move.flags & PROMO_Q)
            return QUEEN_PROMOTION_ORDER;
        if (here == squares.killer1)
            return KILLER1_ORDER;
        if (here == squares.killer2)
            return KILLER2_ORDER;
        return KNIGHT_PROMOTION_ORDER;
    }
    if (here == squares.killer1)
        return KILLER1_ORDER;
    if (here == squares.killer2)
        return KILLER2_ORDER;
    int32_t count = history[move.from][move.to];
    return int16_t(count < HISTORY_CAP ? count : HISTORY_CAP);
}

static int16_t capture_score(const Move& move)
{
    return (move.flags & CAPTURE) ? capture_order(move) : int16_t(0);
}

void order_moves(uint8_t hash_from, uint8_t hash_to, Move* moves, int count)
{
    const OrderSquares squares = order_squares(hash_from, hash_to);
    for (int i = 0; i < count; i++)
        moves[i].score = move_order(moves[i], squares);
}

void score_captures(Move* moves, int count)
{
    for (int i = 0; i < count; i++)
        moves[i].score = capture_score(moves[i]);
}

int32_t order_move_keys(uint8_t hash_from, uint8_t hash_to, const Move* moves, int32_t* keys, int count)
{
    const OrderSquares squares = order_squares(hash_from, hash_to);
    int32_t largest = INT32_MIN;
    for (int i = 0; i < count; i++) {
        keys[i] = order_key(move_order(moves[i], squares), i);
        largest = keys[i] > largest ? keys[i] : largest;
    }
    pad_keys(keys, count);
    return largest;
}

int32_t score_capture_keys(const Move* moves, int32_t* keys, int count)
{
    int32_t largest = INT32_MIN;
    for (int i = 0; i < count; i++) {
        keys[i] = order_key(capture_score(moves[i]), i);
        largest = keys[i] > largest ? keys[i] : largest;
    }
    pad_keys(keys, count);
    return largest;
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
    pad_keys(keys, count);
}

int32_t order_hash_move_alone(Move* moves, int32_t* keys)
{
    moves[0].score = HASH_MOVE_ORDER;
    keys[0] = order_key(HASH_MOVE_ORDER, 0);
    pad_keys(keys, 1);
    return keys[0];
}

// --- the history a node had before its hash move was searched ----------------
//
// While watches are open, the first change to a square pair's count after
// the innermost watch began saves the count it had. The saves of one watch
// name each pair once; when a watch ends, its saves pass to the watch
// around it, less those pairs the outer watch had saved already, so the
// saves never outnumber the pairs times the open watches.

namespace {

// The first thread's saves are static; a helper is given its own
// (use_history_saves): few of them are ever used, and untouched memory from
// the system costs nothing.
#ifdef OSTREL_HELPER_COPY
OSTREL_PER_THREAD HistorySave* history_saves;
#else
HistorySave first_history_saves[MOST_SAVES];
HistorySave* history_saves = first_history_saves;
#endif
OSTREL_PER_THREAD int history_save_count;
// 1 + the place of the pair's latest save, 0 for none.
OSTREL_PER_THREAD int32_t saved_at[SQUARE_PAIRS];
OSTREL_PER_THREAD int watch_starts[MAX_PLY];
OSTREL_PER_THREAD int open_watches;

void save_before_change(int pair, int32_t count)
{
    if (saved_at[pair] > watch_starts[open_watches - 1])
        return;
    history_saves[history_save_count] = HistorySave{uint16_t(pair), count, saved_at[pair]};
    history_save_count++;
    saved_at[pair] = history_save_count;
}

}  // namespace

void use_history_saves(HistorySaves& saves) { history_saves = saves.saves; }

void begin_history_watch()
{
    watch_starts[open_watches] = history_save_count;
    open_watches++;
}

// Each pair is saved once since the innermost watch began, so swapping the
// saved counts in takes the history back to that moment, and swapping them
// out again brings it forward.
void swap_watched_history()
{
    for (int i = watch_starts[open_watches - 1]; i < history_save_count; i++) {
        HistorySave& save = history_saves[i];
        int16_t& count = history[save.pair / 120][save.pair % 120];
        const int32_t now = count;
        count = int16_t(save.count);
        save.count = now;
    }
}

void end_history_watch()
{
    open_watches--;
    const int start = watch_starts[open_watches];
    if (open_watches == 0) {
        for (int i = 0; i < history_save_count; i++)
            saved_at[history_saves[i].pair] = 0;
        history_save_count = 0;
        return;
    }
    const int outer_start = watch_starts[open_watches - 1];
    int kept = start;
    for (int i = start; i < history_save_count; i++) {
        const HistorySave save = history_saves[i];
        if (save.previous > outer_start) {
            saved_at[save.pair] = save.previous;
            continue;
        }
        history_saves[kept] = save;
        kept++;
        saved_at[save.pair] = kept;
    }
    history_save_count = kept;
}

void reset_history_watch()
{
    std::memset(saved_at, 0, sizeof saved_at);
    history_save_count = 0;
    open_watches = 0;
}

void forget_earlier_searches()
{
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    std::memset(history, 0, sizeof history);
}

void record_cutoff(Move move, int depth)
{
    killer2[ply] = killer1[ply];
    killer1[ply] = move;
    int16_t& count = history[move.from][move.to];
    if (open_watches > 0)
        save_before_change(move.from * 120 + move.to, count);
    // Only the capped count is ever read, and the picker relies on no
    // score being negative: a count that could wrap stops growing.
    if (count < HISTORY_CEILING)
        count = int16_t(count + depth + 1);
}

OSTREL_COPY_END
