// The table's size in megabytes: the largest power of two of entries that
// fits, and a table that works and is clear at every size.
#include <gtest/gtest.h>

#include "driver/hash_size.h"
#include "position/position.h"
#include "search/tt.h"

namespace {

TEST(HashSize, LargestPowerOfTwoThatFits)
{
    struct {
        int megabytes;
        uint64_t entries;
    } cases[] = {
        {1, 1u << 16},   {3, 1u << 17},    {63, 1u << 21},   {64, 1u << 22},
        {100, 1u << 22}, {1024, 1u << 26}, {4097, 1u << 28}, {MAX_HASH_MB, uint64_t(1) << 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hash_entries_for(c.megabytes), c.entries) << c.megabytes;
}

TEST(HashSize, OutOfRangeKeepsTheTable)
{
    HashEntry* before = hash_table;
    for (int megabytes : {0, -5, MAX_HASH_MB + 1}) {
        EXPECT_FALSE(set_hash_megabytes(megabytes)) << megabytes;
        EXPECT_EQ(hash_table, before);
        EXPECT_EQ(hash_entries, DEFAULT_HASH_ENTRIES);
    }
}

TEST(HashSize, EverySizeStoresProbesAndStartsClear)
{
    init_tables();
    set_fen(START_FEN);
    for (int megabytes : {1, 3, DEFAULT_HASH_MB}) {
        ASSERT_TRUE(set_hash_megabytes(megabytes));
        EXPECT_EQ(hash_entries, hash_entries_for(megabytes));
        EXPECT_EQ(hash_mask, hash_entries - 1);
        // A key whose low bits lie past the smallest table's mask.
        live_state.hash_key = 0x123456789ABCDEFull;
        const uint32_t slot = hash_slot(live_state.hash_key);
        EXPECT_LT(slot, hash_entries);
        EXPECT_FALSE(probe_hash(slot, 0, -100, 100).hit);
        // Stored as a search stores, which think tells the table first.
        hash_in_use = true;
        store_hash(slot, 3, 42, BOUND_EXACT, 12, 28);
        EXPECT_EQ(probe_hash(slot, 3, -100, 100).score, 42);
        EXPECT_EQ(read_entry(uint32_t(hash_entries - 1)).key, 0u);
    }
    // Back at the default size, a cleared table again.
    EXPECT_EQ(hash_entries, DEFAULT_HASH_ENTRIES);
    ASSERT_TRUE(set_hash_megabytes(DEFAULT_HASH_MB));
    EXPECT_FALSE(probe_hash(hash_slot(live_state.hash_key), 0, -100, 100).hit);
    set_fen(START_FEN);
}

// No 32-bit address space holds the largest table: refused, and the old
// table goes on as it was.
TEST(HashSize, TableBeyondTheAddressSpaceIsRefused)
{
    if (sizeof(void*) > 4)
        GTEST_SKIP() << "a 64-bit address space holds the largest table";
    init_tables();
    set_fen(START_FEN);
    ASSERT_TRUE(set_hash_megabytes(DEFAULT_HASH_MB));
    const uint32_t slot = hash_slot(live_state.hash_key);
    store_hash(slot, 3, 42, BOUND_EXACT, 12, 28);
    HashEntry* before = hash_table;
    EXPECT_FALSE(set_hash_megabytes(MAX_HASH_MB));
    EXPECT_EQ(hash_table, before);
    EXPECT_EQ(hash_entries, DEFAULT_HASH_ENTRIES);
    EXPECT_EQ(probe_hash(slot, 3, -100, 100).score, 42);
    clear_hash();
}

}  // namespace
