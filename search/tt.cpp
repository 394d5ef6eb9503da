// One entry per slot, indexed by the low bits of the key; a deeper entry
// holds its slot against every shallower store, whatever position it is.
#include <cstring>

#include "search/search.h"

alignas(64) HashEntry hash_table[HASH_ENTRIES];

// Kept out of line so that a profile can tell the clearing from the search.
[[gnu::noinline]] void clear_hash() { std::memset(hash_table, 0, sizeof hash_table); }

ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta)
{
    const HashEntry& e = hash_table[slot];
    if (e.depth < depth || e.key != hash_key)
        return {false, 0};
    switch (e.bound) {
    case BOUND_LOWER:
        if (e.score >= beta)
            return {true, beta};
        break;
    case BOUND_UPPER:
        if (e.score <= alpha)
            return {true, alpha};
        break;
    case BOUND_EXACT: return {true, e.score};
    }
    return {false, 0};
}

SquarePair hash_move(uint32_t slot)
{
    const HashEntry& e = hash_table[slot];
    if (e.key != hash_key)
        return {0, 0};
    return {e.from, e.to};
}

SquarePair slot_move(uint32_t slot) { return {hash_table[slot].from, hash_table[slot].to}; }

void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to)
{
    HashEntry& e = hash_table[slot];
    if (depth < e.depth)
        return;
    e = HashEntry{hash_key, score, bound, uint8_t(depth), from, to};
}
