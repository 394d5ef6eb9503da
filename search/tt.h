// The transposition table: one entry per slot, indexed by the low bits of
// the key.
#pragma once

#include <cstdint>

#include "position/position.h"

enum Bound : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

struct HashEntry {
    uint64_t key;
    int16_t score;
    uint8_t bound;
    uint8_t depth;
    uint8_t from;
    uint8_t to;
};
static_assert(sizeof(HashEntry) == 16, "four entries to a cache line");

constexpr uint32_t HASH_ENTRIES = 1u << 22;
constexpr uint32_t HASH_MASK = HASH_ENTRIES - 1;

// Aligned so that an entry never straddles two cache lines.
alignas(64) extern HashEntry hash_table[HASH_ENTRIES];

struct SquarePair {
    uint8_t from;
    uint8_t to;
};

struct ProbeResult {
    bool hit;
    int16_t score;
};

void clear_hash();
inline uint32_t hash_slot(uint64_t key) { return uint32_t(key) & HASH_MASK; }
// Asks for the slot of the position just reached, so that its probe, a few
// steps later, finds the entry in the cache.
inline void prefetch_slot() { __builtin_prefetch(&hash_table[hash_slot(hash_key)]); }
ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta);
SquarePair hash_move(uint32_t slot);
SquarePair slot_move(uint32_t slot);
void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to);
