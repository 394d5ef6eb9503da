// The transposition table: one entry per slot, indexed by the low bits of
// the key.
#pragma once

#include <atomic>
#include <cstdint>

#include "position/core_copy.h"
#include "position/position.h"

// The table is one for all search threads: its entries, its size and the
// functions that reach it by slot stand outside the copies of the core.

enum Bound : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

// What an entry holds.
struct HashRecord {
    uint64_t key;
    int16_t score;
    uint8_t bound;
    uint8_t depth;
    uint8_t from;
    uint8_t to;
};

// An entry is two words that every search thread reads and writes: the
// record's other fields packed into one, and the key mixed with that word.
// A thread that reads an entry while another writes it may get one word
// of each store: the key it unmixes then names no position, and the entry
// is missed rather than believed.
struct HashEntry {
    std::atomic<uint64_t> mixed_key;
    std::atomic<uint64_t> data;
};
static_assert(sizeof(HashEntry) == 16, "four entries to a cache line");

// The table the engine starts with: 2^22 entries, 64 MiB.
constexpr uint64_t DEFAULT_HASH_ENTRIES = uint64_t(1) << 22;
// A slot is picked by the low 32 bits of the key, so no table has more
// entries than 32 bits can tell apart.
constexpr uint64_t MAX_HASH_ENTRIES = uint64_t(1) << 32;

// The entries the search uses, a power of two of them, and the mask of the
// key's low bits that picks a slot.
extern HashEntry* hash_table;
extern uint64_t hash_entries;
extern uint32_t hash_mask;

// Makes a cleared table of count entries (a power of two up to
// MAX_HASH_ENTRIES) the search's own and hands the old one back to the
// system; false, with the old table kept as it was, when the memory cannot
// be had.
bool resize_hash(uint64_t count);

void clear_hash();
// What the engine clears with, at its start and at a new game: the table is
// cleared only when a search may have written it since it was made or last
// cleared. A table nothing has used is left untouched, with none of its
// pages resident: the system gives zeroed memory as pages it has not
// touched. Inline, so that a build that wraps clear_hash wraps this one too.
// think sets hash_in_use before it searches.
extern bool hash_in_use;
inline void clear_hash_if_used()
{
    if (hash_in_use)
        clear_hash();
}
inline uint32_t hash_slot(uint64_t key) { return uint32_t(key) & hash_mask; }

// The helpers' own table, a quarter of the first thread's, for a search
// whose helpers keep apart from the first thread: the first thread never
// reads it, so that it searches as it would alone. Null until a search
// makes it; a cleared or resized table drops it, to be made again as
// untouched pages.
constexpr uint64_t HELPERS_TABLE_SHARE = 4;
extern HashEntry* helpers_table;
extern uint32_t helpers_mask;
// False when its memory cannot be had.
bool make_helpers_table();
void drop_helpers_table();

OSTREL_COPY_BEGIN

// The whole record of a slot, and a record written whole, for the tests.
HashRecord read_entry(uint32_t slot);
void write_entry(uint32_t slot, const HashRecord& record);

struct SquarePair {
    uint8_t from;
    uint8_t to;
};

struct ProbeResult {
    bool hit;
    int16_t score;
};

// Asks for the slot of the position just reached, so that its probe, a few
// steps later, finds the entry in the cache.
inline void prefetch_slot()
{
    __builtin_prefetch(&hash_table[hash_slot(live_state.hash_key)]);
#ifdef OSTREL_HELPER_COPY
    if (helpers_table != nullptr)
        __builtin_prefetch(&helpers_table[uint32_t(live_state.hash_key) & helpers_mask]);
#endif
}
ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta);
SquarePair hash_move(uint32_t slot);
SquarePair slot_move(uint32_t slot);
void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to);

#ifdef OSTREL_HELPER_COPY
// Whether this helper keeps its entries apart, in the helpers' table.
extern OSTREL_PER_THREAD bool entries_apart;
#endif

OSTREL_COPY_END
