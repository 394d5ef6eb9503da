// One entry per slot, indexed by the low bits of the key; a deeper entry
// holds its slot against every shallower store, whatever position it is.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "position/core_copy.h"
#include "search/think.h"
#include "search/tt.h"

// The table itself is shared: only the first thread's copy holds it.
#ifndef OSTREL_HELPER_COPY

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

// Whether a search may have written the table since it was made or last
// cleared.
bool hash_in_use;

namespace {
void* helpers_table_memory;
}  // namespace

HashEntry* helpers_table;
uint32_t helpers_mask;

bool make_helpers_table()
{
    if (helpers_table != nullptr)
        return true;
    const uint64_t count = hash_entries < HELPERS_TABLE_SHARE ? 1 : hash_entries / HELPERS_TABLE_SHARE;
    helpers_table = allocate_entries(count, helpers_table_memory);
    helpers_mask = uint32_t(count - 1);
    return helpers_table != nullptr;
}

// Handed back whole: made again, it comes as untouched zeroed pages, which
// is cheaper than clearing it and keeps none of it resident meanwhile.
void drop_helpers_table()
{
    std::free(helpers_table_memory);
    helpers_table_memory = nullptr;
    helpers_table = nullptr;
}

// Kept out of line so that a profile can tell the clearing from the search.
// No search runs while the table is cleared, so its words are plain bytes
// then; zero in both is the empty record.
[[gnu::noinline]] void clear_hash()
{
    std::memset(static_cast<void*>(hash_table), 0, sizeof(HashEntry) * size_t(hash_entries));
    hash_in_use = false;
    drop_helpers_table();
}

bool resize_hash(uint64_t count)
{
    void* memory;
    HashEntry* table = allocate_entries(count, memory);
    if (table == nullptr)
        return false;
    std::free(table_memory);
    drop_helpers_table();
    table_memory = memory;
    hash_table = table;
    hash_entries = count;
    hash_mask = uint32_t(count - 1);
    hash_in_use = false;
    return true;
}

#endif

OSTREL_COPY_BEGIN

namespace {

// The fields of a record but its key, in one word.
uint64_t packed_data(int16_t score, uint8_t bound, uint8_t depth, uint8_t from, uint8_t to)
{
    return uint64_t(uint16_t(score)) | uint64_t(bound) << 16 | uint64_t(depth) << 24 | uint64_t(from) << 32 |
           uint64_t(to) << 40;
}

int16_t score_of(uint64_t data) { return int16_t(uint16_t(data)); }
uint8_t bound_of(uint64_t data) { return uint8_t(data >> 16); }
uint8_t depth_of(uint64_t data) { return uint8_t(data >> 24); }
SquarePair move_of(uint64_t data) { return {uint8_t(data >> 32), uint8_t(data >> 40)}; }

// An entry as one thread reads it: the data word, and the key that the
// other word gives with it, which matches the position only when both
// words come from the same store.
struct ReadEntry {
    uint64_t key;
    uint64_t data;
};

ReadEntry read_words(const HashEntry& e)
{
    const uint64_t data = e.data.load(std::memory_order_relaxed);
    return {e.mixed_key.load(std::memory_order_relaxed) ^ data, data};
}

void write_words(HashEntry& e, uint64_t key, uint64_t data)
{
    e.data.store(data, std::memory_order_relaxed);
    e.mixed_key.store(key ^ data, std::memory_order_relaxed);
}

ProbeResult probe_words(const ReadEntry& e, int depth, int16_t alpha, int16_t beta)
{
    if (depth_of(e.data) < depth || e.key != live_state.hash_key)
        return {false, 0};
    const int16_t score = score_of(e.data);
    switch (bound_of(e.data)) {
    case BOUND_LOWER:
        if (score >= beta)
            return {true, beta};
        break;
    case BOUND_UPPER:
        if (score <= alpha)
            return {true, alpha};
        break;
    case BOUND_EXACT: return {true, score};
    }
    return {false, 0};
}

SquarePair move_for_position(const ReadEntry& e)
{
    if (e.key != live_state.hash_key)
        return {0, 0};
    return move_of(e.data);
}

void store_words(HashEntry& e, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to)
{
    if (depth < depth_of(e.data.load(std::memory_order_relaxed)))
        return;
    write_words(e, live_state.hash_key, packed_data(score, bound, uint8_t(depth), from, to));
}

}  // namespace

HashRecord read_entry(uint32_t slot)
{
    const ReadEntry e = read_words(hash_table[slot]);
    const SquarePair move = move_of(e.data);
    return {e.key, score_of(e.data), bound_of(e.data), depth_of(e.data), move.from, move.to};
}

void write_entry(uint32_t slot, const HashRecord& record)
{
    write_words(hash_table[slot], record.key,
                packed_data(record.score, record.bound, record.depth, record.from, record.to));
}

#ifdef OSTREL_HELPER_COPY

// Apart, a helper writes the helpers' table and reads both: its own
// entries first, then what the first thread has stored.
OSTREL_PER_THREAD bool entries_apart;

namespace {

// The helpers' table is a fraction of the first thread's, indexed by fewer
// of the key's low bits: its slot is the first's with the bits above
// masked off.
HashEntry& helpers_entry(uint32_t slot) { return helpers_table[slot & helpers_mask]; }

// Where a helper writes, and where it reads first.
HashEntry& own_entry(uint32_t slot) { return entries_apart ? helpers_entry(slot) : hash_table[slot]; }

}  // namespace

ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta)
{
    if (entries_apart) {
        const ProbeResult own = probe_words(read_words(helpers_entry(slot)), depth, alpha, beta);
        if (own.hit)
            return own;
    }
    return probe_words(read_words(hash_table[slot]), depth, alpha, beta);
}

SquarePair hash_move(uint32_t slot)
{
    if (entries_apart) {
        const ReadEntry own = read_words(helpers_entry(slot));
        if (own.key == live_state.hash_key)
            return move_of(own.data);
    }
    return move_for_position(read_words(hash_table[slot]));
}

SquarePair slot_move(uint32_t slot) { return move_of(own_entry(slot).data.load(std::memory_order_relaxed)); }

void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to)
{
    store_words(own_entry(slot), depth, score, bound, from, to);
}

#else

ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta)
{
    return probe_words(read_words(hash_table[slot]), depth, alpha, beta);
}

SquarePair hash_move(uint32_t slot) { return move_for_position(read_words(hash_table[slot])); }

// The squares of whatever store the data word comes from: they only exempt
// a move from futility.
SquarePair slot_move(uint32_t slot) { return move_of(hash_table[slot].data.load(std::memory_order_relaxed)); }

void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to)
{
    store_words(hash_table[slot], depth, score, bound, from, to);
}

#endif

int hash_fill_permille()
{
    const uint64_t sampled = hash_entries < FILL_SAMPLE ? hash_entries : FILL_SAMPLE;
    uint64_t used = 0;
    for (uint64_t i = 0; i < sampled; i++)
        if (bound_of(hash_table[i].data.load(std::memory_order_relaxed)) != BOUND_NONE)
            used++;
    return int(used * 1000 / sampled);
}

OSTREL_COPY_END
