// The search's table is a fixed static one at the default size; any other
// size lives in memory the front-end takes from the system and hands over.
#include "driver/hash_size.h"

#include <cstdlib>

#include "search/tt.h"

namespace {

constexpr uint64_t BYTES_PER_MB = 1 << 20;
// An entry never straddles two cache lines.
constexpr size_t TABLE_ALIGNMENT = 64;

HashEntry* allocated_table;

}  // namespace

uint32_t hash_entries_for(int megabytes)
{
    const uint64_t fitting = uint64_t(megabytes) * BYTES_PER_MB / sizeof(HashEntry);
    uint32_t entries = 1;
    while (uint64_t(entries) * 2 <= fitting)
        entries *= 2;
    return entries;
}

bool set_hash_megabytes(int megabytes)
{
    if (megabytes < MIN_HASH_MB || megabytes > MAX_HASH_MB)
        return false;
    const uint32_t entries = hash_entries_for(megabytes);
    if (entries == hash_entries) {
        clear_hash();
        return true;
    }
    HashEntry* table = nullptr;
    if (entries != DEFAULT_HASH_ENTRIES) {
        table = static_cast<HashEntry*>(std::aligned_alloc(TABLE_ALIGNMENT, sizeof(HashEntry) * entries));
        if (table == nullptr)
            return false;
    }
    use_hash_table(table, entries);
    std::free(allocated_table);
    allocated_table = table;
    return true;
}
