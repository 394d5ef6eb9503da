// Megabytes as a GUI counts them, turned into a power of two of entries.
#include "driver/hash_size.h"

#include "search/tt.h"

namespace {

constexpr uint64_t BYTES_PER_MB = 1 << 20;

}  // namespace

uint64_t hash_entries_for(int megabytes)
{
    const uint64_t fitting = uint64_t(megabytes) * BYTES_PER_MB / sizeof(HashEntry);
    uint64_t entries = 1;
    while (entries * 2 <= fitting)
        entries *= 2;
    return entries;
}

bool set_hash_megabytes(int megabytes)
{
    if (megabytes < MIN_HASH_MB || megabytes > MAX_HASH_MB)
        return false;
    const uint64_t entries = hash_entries_for(megabytes);
    if (entries == hash_entries) {
        clear_hash_if_used();
        return true;
    }
    return resize_hash(entries);
}
