// One entry per slot, indexed by the low bits of the key; a deeper entry
// holds its slot against every shallower store, whatever position it is.
#include <cstring>

#include "search/search.h"

// Aligned so that an entry never straddles two cache lines.
alignas(64) static HashEntry default_table[DEFAULT_HASH_ENTRIES];

HashEntry* hash_table = default_table;
uint32_t hash_entries = DEFAULT_HASH_ENTRIES;
uint32_t hash_mask = DEFAULT_HASH_ENTRIES - 1;

// Kept out of line so that a profile can tell the clearing from the search.
[[gnu::noinline]] void clear_hash() { std::memset(hash_table, 0, sizeof(HashEntry) * hash_entries); }

void use_hash_table(HashEntry* entries, uint32_t count)
{
    if (entries == nullptr || count == 0) {
        entries = default_table;
        count = DEFAULT_HASH_ENTRIES;
    }
    hash_table = entries;
    hash_entries = count;
    hash_mask = count - 1;
    clear_hash();
}

ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta)
{
    const HashEntry& e = hash_table[slot];
    if (e.depth < depth || e.key != live_state.hash_key)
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
    if (e.key != live_state.hash_key)
        return {0, 0};
    return {e.from, e.to};
}

SquarePair slot_move(uint32_t slot) { return {hash_table[slot].from, hash_table[slot].to}; }

void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to)
{
    HashEntry& e = hash_table[slot];
    if (depth < e.depth)
        return;
    e = HashEntry{live_state.hash_key, score, bound, uint8_t(depth), from, to};
}
