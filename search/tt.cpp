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
// No search runs while the table is cleared, so its words are plain bytes
// then; zero in both is the empty record.
[[gnu::noinline]] void clear_hash()
{
    std::memset(static_cast<void*>(hash_table), 0, sizeof(HashEntry) * hash_entries);
}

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

ReadEntry read_words(uint32_t slot)
{
    const HashEntry& e = hash_table[slot];
    const uint64_t data = e.data.load(std::memory_order_relaxed);
    return {e.mixed_key.load(std::memory_order_relaxed) ^ data, data};
}

void write_words(uint32_t slot, uint64_t key, uint64_t data)
{
    HashEntry& e = hash_table[slot];
    e.data.store(data, std::memory_order_relaxed);
    e.mixed_key.store(key ^ data, std::memory_order_relaxed);
}

}  // namespace

HashRecord read_entry(uint32_t slot)
{
    const ReadEntry e = read_words(slot);
    const SquarePair move = move_of(e.data);
    return {e.key, score_of(e.data), bound_of(e.data), depth_of(e.data), move.from, move.to};
}

void write_entry(uint32_t slot, const HashRecord& record)
{
    write_words(slot, record.key,
                packed_data(record.score, record.bound, record.depth, record.from, record.to));
}

ProbeResult probe_hash(uint32_t slot, int depth, int16_t alpha, int16_t beta)
{
    const ReadEntry e = read_words(slot);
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

SquarePair hash_move(uint32_t slot)
{
    const ReadEntry e = read_words(slot);
    if (e.key != live_state.hash_key)
        return {0, 0};
    return move_of(e.data);
}

// The squares of whatever store the data word comes from: they only exempt
// a move from futility.
SquarePair slot_move(uint32_t slot) { return move_of(hash_table[slot].data.load(std::memory_order_relaxed)); }

void store_hash(uint32_t slot, int depth, int16_t score, uint8_t bound, uint8_t from, uint8_t to)
{
    if (depth < depth_of(hash_table[slot].data.load(std::memory_order_relaxed)))
        return;
    write_words(slot, live_state.hash_key, packed_data(score, bound, uint8_t(depth), from, to));
}
