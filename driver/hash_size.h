// The size of the transposition table, as xboard's "memory" and UCI's Hash
// option ask for it in megabytes.
#pragma once

#include <cstdint>

constexpr int DEFAULT_HASH_MB = 64;
constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 1024;

// The largest power-of-two number of entries that fits in megabytes MB
// (MIN_HASH_MB to MAX_HASH_MB).
uint32_t hash_entries_for(int megabytes);

// Gives the search a cleared table of hash_entries_for(megabytes) entries;
// false, with the old table kept as it was, when the size is out of range
// or the memory cannot be had.
bool set_hash_megabytes(int megabytes);
