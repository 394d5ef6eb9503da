// The size of the transposition table, as xboard's "memory" and UCI's Hash
// option ask for it in megabytes.
#pragma once

#include <cstdint>

constexpr int DEFAULT_HASH_MB = 64;
constexpr int MIN_HASH_MB = 1;
// The largest table a slot of 32 bits can index: 2^32 entries.
constexpr int MAX_HASH_MB = 65536;

// The largest power-of-two number of entries that fits in megabytes MB
// (MIN_HASH_MB to MAX_HASH_MB).
uint64_t hash_entries_for(int megabytes);

// Gives the search a cleared table of hash_entries_for(megabytes) entries,
// the old one handed back; false, with the old table kept as it was, when
// the size is out of range or the memory cannot be had.
bool set_hash_megabytes(int megabytes);
