// Move ordering: the hash move, captures by victim and attacker, killers
// and history, and the picker that hands the moves out best first.
#pragma once

#include <cstdint>
#include <cstring>

#include "movegen/movegen.h"
#include "position/core_copy.h"

constexpr int SQUARE_PAIRS = 120 * 120;
// Both squares of a pair are on the board; a watch is open at most once a
// ply.
constexpr int PAIRS_A_WATCH_CAN_SAVE = 64 * 64;

// A count a history watch saved (begin_history_watch below).
struct HistorySave {
    uint16_t pair;
    int32_t count;
    int32_t previous;  // the pair's saved_at before this save
};

constexpr int MOST_SAVES = MAX_PLY * PAIRS_A_WATCH_CAN_SAVE;

// A search thread's store of saves; zeroed memory will do.
struct HistorySaves {
    HistorySave saves[MOST_SAVES];
};

OSTREL_COPY_BEGIN

extern OSTREL_PER_THREAD Move killer1[MAX_PLY];
extern OSTREL_PER_THREAD Move killer2[MAX_PLY];
// Counts of cutoffs by square pair, in 16 bits: the ordering reads no more
// than HISTORY_CAP of them, and the table fits the first-level cache.
extern OSTREL_PER_THREAD int16_t history[120][120];

inline constexpr int32_t victim_value[7] = {0, 1000, 2000, 6000, 3000, 4000, 5000};
inline constexpr int32_t attacker_rank[7] = {0, 1, 2, 6, 3, 4, 5};

void order_moves(uint8_t hash_from, uint8_t hash_to, Move* moves, int count);
// A test seam: the search scores captures through score_capture_keys; the
// tests check the rules on these plain scores.
void score_captures(Move* moves, int count);
void pick_best(int start, Move* moves, int count);
void record_cutoff(Move move, int depth);
// What pick_best does, on scores kept beside the list as keys that also
// carry each move's place: make_order_keys after the scores are set, then
// pick_next for each place in turn.
void make_order_keys(const Move* moves, int32_t* keys, int count);
// The keys order_moves and score_captures would give, made straight from
// the moves, whose scores stay unwritten: the picker reads the keys alone.
// Both return the largest key, which the first pick then needs no scan to
// find.
int32_t order_move_keys(uint8_t hash_from, uint8_t hash_to, const Move* moves, int32_t* keys, int count);
int32_t score_capture_keys(const Move* moves, int32_t* keys, int count);
// The score and key of a hash move tried before the list is made, alone at
// the head of the list; returns its key.
int32_t order_hash_move_alone(Move* moves, int32_t* keys);

// A node that searches its hash move before it lists its moves scores them
// afterwards by the history of before: it watches the history while the
// hash move is searched, swaps the watched counts back to score, swaps them
// forward again and ends the watch. Watches nest; reset_history_watch
// closes them all, with the history cleared.
void begin_history_watch();
void swap_watched_history();
void end_history_watch();
void reset_history_watch();
// The watches' store of a helper, given to it before it searches. A watch
// reads only the saves it made, so a store may serve one search after
// another.
void use_history_saves(HistorySaves& saves);

// The low half of a key holds 0xFFFF less the move's place, so that among
// equal scores the move listed first has the larger key.
constexpr int32_t PLACE_MASK = 0xFFFF;

inline int32_t order_key(int16_t score, int place) { return int32_t(score) * 65536 + (PLACE_MASK - place); }

// Four keys at a time; the compiler turns this into vector code where the
// machine has it and into plain code where not.
typedef int32_t FourKeys __attribute__((vector_size(16)));

// A list of keys has KEY_PADDING places more than moves, which the scorers
// fill with the least key: the picker then reads whole groups of four from
// any place on, and the padding never wins.
constexpr int KEY_PADDING = 3;
constexpr int32_t PADDING_KEY = INT32_MIN;

inline void pad_keys(int32_t* keys, int count)
{
    for (int i = 0; i < KEY_PADDING; i++)
        keys[count + i] = PADDING_KEY;
}

template <int A, int B, int C, int D> inline FourKeys shuffle_keys(FourKeys keys)
{
#if defined(__clang__)
    return __builtin_shufflevector(keys, keys, A, B, C, D);
#else
    return __builtin_shuffle(keys, FourKeys{A, B, C, D});
#endif
}

inline int32_t largest_key(const int32_t* keys, int start, int count)
{
    FourKeys most;
    std::memcpy(&most, keys + start, sizeof most);
    for (int i = start + 4; i < count; i += 4) {
        FourKeys next;
        std::memcpy(&next, keys + i, sizeof next);
        most = next > most ? next : most;
    }
    // The four lanes folded in two steps: halves swapped, then pairs.
    const FourKeys swapped_halves = shuffle_keys<2, 3, 0, 1>(most);
    most = swapped_halves > most ? swapped_halves : most;
    const FourKeys swapped_pairs = shuffle_keys<1, 0, 3, 2>(most);
    most = swapped_pairs > most ? swapped_pairs : most;
    return most[0];
}

// The same choice and the same swap as pick_best: the largest key is the
// first of the best moves, and the move it displaces takes over its place.
// best_key is the largest of keys[start] to keys[count - 1].
inline void pick_known(int start, Move* moves, int32_t* keys, int32_t best_key)
{
    const int best = PLACE_MASK - (best_key & PLACE_MASK);
    if (best == start)
        return;
    Move chosen = moves[best];
    moves[best] = moves[start];
    moves[start] = chosen;
    // The same score further down the list: only the place part changes.
    keys[best] = keys[start] - (best - start);
}

// No score is negative, so once the best key left scores 0 every key left
// does, each still at its own place: the moves left come out in list order
// and need no more scans. last_best is the key picked at start - 1.
inline int32_t next_best_key(const int32_t* keys, int start, int count, int32_t last_best)
{
    if (last_best <= PLACE_MASK)
        return PLACE_MASK - start;
    return largest_key(keys, start, count);
}

inline void pick_next(int start, Move* moves, int32_t* keys, int count)
{
    pick_known(start, moves, keys, largest_key(keys, start, count));
}

OSTREL_COPY_END
