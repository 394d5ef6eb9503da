// The transposition table's probe and store: which bounds cut, and which
// entry holds its slot against another.
#include <gtest/gtest.h>

#include "position/position.h"
#include "search/search.h"

namespace {

// Two keys that share a slot.
constexpr uint64_t KEY_A = 0x1234567800abcdefULL;
// Bit 40 lies far above the 22 low bits that choose the slot, so flipping it changes the key but
// not the slot.
constexpr uint64_t KEY_B = KEY_A ^ (uint64_t(1) << 40);

// The tests store into one slot only, so emptying that slot after each test keeps them
// independent. The key in live_state is not reset: a test must set it before it stores or probes.
class HashTable : public testing::Test {
protected:
    static void SetUpTestSuite() { clear_hash(); }
    void TearDown() override { write_entry(hash_slot(KEY_A), HashRecord{}); }
};

TEST_F(HashTable, SlotIsTheLowBitsOfTheKey)
{
    // The mask is 22 bits, 4194304 entries, so this holds for a table of the default size. KEY_A
    // ends in 0xabcdef, which the mask turns into slot 0x2bcdef.
    EXPECT_EQ(hash_slot(KEY_A), uint32_t(KEY_A & 0x3FFFFF));
    EXPECT_EQ(hash_slot(KEY_A), hash_slot(KEY_B));
    EXPECT_EQ(hash_slot(~uint64_t(0)), DEFAULT_HASH_ENTRIES - 1);
}

// The result is compared only when a hit is expected; the 0 in the missing cases is a filler.
struct ProbeCase {
    const char* name;
    uint8_t bound;
    int16_t stored;
    int probe_depth;
    bool hit;
    int16_t result;
};

// A bound cuts only when it reaches the window's edge, and then gives the edge, not the stored
// score: a lower bound of 70 returns 50, while 49 misses. An exact score comes back as stored,
// even outside the window. In both kinds the stored depth must be at least the probed one, so
// depth 4 serves a probe at 3 but not at 5.
TEST_F(HashTable, ProbeReturnsWindowEdgesForBounds)
{
    // Stored at depth 4; probed with the window (-50, 50).
    const ProbeCase cases[] = {
        {"lower at beta", BOUND_LOWER, 50, 4, true, 50},
        {"lower above beta", BOUND_LOWER, 70, 4, true, 50},
        {"lower inside", BOUND_LOWER, 49, 4, false, 0},
        {"upper at alpha", BOUND_UPPER, -50, 4, true, -50},
        {"upper below alpha", BOUND_UPPER, -90, 4, true, -50},
        {"upper inside", BOUND_UPPER, -49, 4, false, 0},
        {"exact outside the window", BOUND_EXACT, 300, 4, true, 300},
        {"exact from a shallower search", BOUND_EXACT, 10, 5, false, 0},
        {"exact from a deeper search", BOUND_EXACT, 10, 3, true, 10},
        {"mate score kept as stored", BOUND_EXACT, -9996, 2, true, -9996},
    };
    // Neither store_hash nor probe_hash takes a key: both work on the one in live_state.
    live_state.hash_key = KEY_A;
    uint32_t slot = hash_slot(KEY_A);
    for (const ProbeCase& c : cases) {
        // Starting empty, a case cannot be answered by the entry of the case before it.
        write_entry(slot, HashRecord{});
        store_hash(slot, 4, c.stored, c.bound, 20, 36);
        ProbeResult r = probe_hash(slot, c.probe_depth, -50, 50);
        EXPECT_EQ(r.hit, c.hit) << c.name;
        if (c.hit) {
            EXPECT_EQ(r.score, c.result) << c.name;
        }
    }
}

TEST_F(HashTable, OtherKeyMissesButSlotMoveIgnoresKeys)
{
    uint32_t slot = hash_slot(KEY_A);
    live_state.hash_key = KEY_A;
    store_hash(slot, 3, 0, BOUND_EXACT, 12, 28);
    live_state.hash_key = KEY_B;
    // Depth 3 covers the probe at 1 and the bound is exact, so the key alone can cause this miss.
    EXPECT_FALSE(probe_hash(slot, 1, -10, 10).hit);
    SquarePair move = hash_move(slot);
    // Squares 0 and 0 together mean that there is no move.
    EXPECT_EQ(move.from, 0);
    EXPECT_EQ(move.to, 0);
    // slot_move returns the squares without comparing keys, so its caller may get another
    // position's move.
    move = slot_move(slot);
    EXPECT_EQ(move.from, 12);
    EXPECT_EQ(move.to, 28);
}

TEST_F(HashTable, HashMoveIgnoresDepthAndBound)
{
    uint32_t slot = hash_slot(KEY_A);
    live_state.hash_key = KEY_A;
    store_hash(slot, 1, 5, BOUND_UPPER, 6, 21);
    // Depth 1 cannot answer a probe at 9, yet the entry's move remains available to the same key.
    EXPECT_FALSE(probe_hash(slot, 9, -10, 10).hit);
    SquarePair move = hash_move(slot);
    EXPECT_EQ(move.from, 6);
    EXPECT_EQ(move.to, 21);
}

TEST_F(HashTable, DepthPreferredReplacement)
{
    uint32_t slot = hash_slot(KEY_A);
    live_state.hash_key = KEY_A;
    store_hash(slot, 5, 11, BOUND_EXACT, 1, 2);
    live_state.hash_key = KEY_B;
    store_hash(slot, 4, 22, BOUND_EXACT, 3, 4);  // shallower: refused
    // read_entry does no key check, so it shows whose record holds the slot although the live key
    // is now KEY_B.
    EXPECT_EQ(read_entry(slot).key, KEY_A);
    EXPECT_EQ(read_entry(slot).score, 11);
    store_hash(slot, 5, 33, BOUND_LOWER, 5, 6);  // equal depth: replaces
    EXPECT_EQ(read_entry(slot).key, KEY_B);
    EXPECT_EQ(read_entry(slot).score, 33);
    EXPECT_EQ(read_entry(slot).bound, BOUND_LOWER);
    EXPECT_EQ(read_entry(slot).from, 5);
}

TEST_F(HashTable, ClearedTableNeverHits)
{
    uint32_t slot = hash_slot(KEY_A);
    live_state.hash_key = KEY_A;
    store_hash(slot, 6, 1, BOUND_EXACT, 1, 2);
    clear_hash();
    // The key is still KEY_A and depth 6 would satisfy this probe, so a surviving entry would hit.
    EXPECT_FALSE(probe_hash(slot, 1, -10, 10).hit);
    EXPECT_EQ(hash_move(slot).from, 0);
    EXPECT_EQ(read_entry(slot).depth, 0);
    EXPECT_EQ(read_entry(slot).key, 0u);
}

}  // namespace
