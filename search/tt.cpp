// One entry per slot, indexed by the low bits of the key; a deeper entry
// holds its slot against every shallower store, whatever position it is.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "search/search.h"

namespace {

// Aligned so that an entry never straddles two cache lines.
constexpr uintptr_t TABLE_ALIGNMENT = 64;

// The memory as the system gave it, to be handed back; the table is its
// first aligned address.
void* table_memory;

// Zeroed memory of that size from the system comes as pages it has not
// touched: a table is clear before a byte of it is resident. Null when the
// memory cannot be had, also when the size does not fit in the address
// space (a 32-bit build).
HashEntry* allocate_entries(uint64_t count, void*& memory)
{
    if (count > (SIZE_MAX - TABLE_ALIGNMENT) / sizeof(HashEntry))
        return nullptr;
    memory = std::calloc(size_t(count) * sizeof(HashEntry) + TABLE_ALIGNMENT, 1);
    if (memory == nullptr)
        return nullptr;
    const uintptr_t aligned = (uintptr_t(memory) + TABLE_ALIGNMENT - 1) & ~(TABLE_ALIGNMENT - 1);
    return reinterpret_cast<HashEntry*>(aligned);
}

// When not even the default table can be had at start, the engine still
// searches, with a table of one entry.
HashEntry no_memory_entry;

HashEntry* starting_table()
{
    HashEntry* table = allocate_entries(DEFAULT_HASH_ENTRIES, table_memory);
    return table ? table : &no_memory_entry;
}

}  // namespace

HashEntry* hash_table = starting_table();
uint64_t hash_entries = hash_table == &no_memory_entry ? 1 : DEFAULT_HASH_ENTRIES;
uint32_t hash_mask = uint32_t(hash_entries - 1);

// Kept out of line so that a profile can tell the clearing from the search.
[[gnu::noinline]] void clear_hash() { std::memset(hash_table, 0, sizeof(HashEntry) * size_t(hash_entries)); }

bool resize_hash(uint64_t count)
{
    void* memory;
    HashEntry* table = allocate_entries(count, memory);
    if (table == nullptr)
        return false;
    std::free(table_memory);
    table_memory = memory;
    hash_table = table;
    hash_entries = count;
    hash_mask = uint32_t(count - 1);
    return true;
}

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
