// Move ordering: the score of each kind of move, the selection rule and the
// killer and history updates of a cutoff.
#include <cstring>

#include "search_support.h"

namespace {

// White can take a rook while promoting, promote quietly, take a knight
// with the queen and take en passant on e6.
constexpr const char* ORDERING_FEN = "r3k3/1P6/8/3Pp3/n7/8/8/3Q2K1 w - e6 0 1";

// The killer and history tables are globals that outlive a test, so they are cleared before each
// one; otherwise a score would depend on which tests ran earlier. All tests then start from the
// same position.
class Ordering : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        std::memset(killer1, 0, sizeof killer1);
        std::memset(killer2, 0, sizeof killer2);
        std::memset(history, 0, sizeof history);
        set_up_position(ORDERING_FEN);
    }

    // Flags are compared as well as squares, because b7b8q and b7b8n differ only there. A move
    // missing from the list records a failure and yields -1, a score that no row expects.
    static int16_t score_of(const Move* list, int count, const char* text)
    {
        Move wanted = find_move(text);
        for (int i = 0; i < count; i++) {
            if (list[i].from == wanted.from && list[i].to == wanted.to && list[i].flags == wanted.flags)
                return list[i].score;
        }
        ADD_FAILURE() << "not listed: " << text;
        return -1;
    }
};

struct OrderCase {
    const char* name;
    const char* hash;     // "" for no hash move
    const char* killer1;  // "" for an empty slot
    const char* killer2;
    int32_t history;  // counter of the move under test
    const char* move;
    int16_t score;
};

// The rows pin down a ladder: hash move 12000, captures (1995 and 3999 here), queen promotion
// 1200, killers 800 and 750, knight promotion 710, history at most 700. The cap keeps a quiet move
// with a large counter below the knight promotion: 2000 still scores 700.
TEST_F(Ordering, EachMoveGetsTheFirstScoreItQualifiesFor)
{
    const OrderCase cases[] = {
        {"hash move over a capture", "d1a4", "", "", 0, "d1a4", 12000},
        {"hash move that promotes", "b7b8q", "", "", 0, "b7b8n", 12000},
        {"capture over a killer with its squares", "", "d1a4", "", 0, "d1a4", 2000 - 5},
        {"pawn takes a rook, promoting to a queen", "", "", "", 0, "b7a8q", 3999},
        {"pawn takes a rook, promoting to a knight", "", "", "", 0, "b7a8n", 3999},
        {"queen promotion over a killer", "", "b7b8q", "", 0, "b7b8q", 1200},
        {"first killer", "", "d1d3", "", 0, "d1d3", 800},
        {"second killer", "", "", "d1d3", 0, "d1d3", 750},
        {"first killer over second", "", "d1d3", "d1d3", 0, "d1d3", 800},
        {"killer over knight promotion", "", "b7b8q", "", 0, "b7b8n", 800},
        {"knight promotion", "", "", "", 0, "b7b8n", 710},
        {"knight promotion over history", "", "", "", 500, "b7b8n", 710},
        {"history counter", "", "", "", 37, "d1d3", 37},
        {"history at the cap", "", "", "", 700, "d1d3", 700},
        {"history over the cap", "", "", "", 2000, "d1d3", 700},
        {"quiet move without history", "", "", "", 0, "d1d3", 0},
        {"en passant is ordered as a quiet move", "", "", "", 5, "d5e6", 5},
        {"en passant as a killer", "", "d5e6", "", 0, "d5e6", 800},
    };
    for (const OrderCase& c : cases) {
        // An all-zero move starts and ends on square 0, which no generated move does, so it works
        // as an empty slot. Index 0 is the current ply after set-up.
        killer1[0] = *c.killer1 ? find_move(c.killer1) : Move{0, 0, 0, 0};
        killer2[0] = *c.killer2 ? find_move(c.killer2) : Move{0, 0, 0, 0};
        Move tested = find_move(c.move);
        history[tested.from][tested.to] = c.history;
        Move hash = *c.hash ? find_move(c.hash) : Move{0, 0, 0, 0};

        Move list[MOVE_LIST_SIZE];
        int count = gen_moves(list);
        // Only the squares of the hash move are passed, so promotions on the same squares cannot
        // be told apart: with b7b8q as hash move, b7b8n scores 12000 too. Killers behave alike,
        // which gives b7b8n its 800.
        order_moves(hash.from, hash.to, list, count);
        EXPECT_EQ(score_of(list, count, c.move), c.score) << c.name;
        // Puts the table back to all zeros, so that each row runs with its own counter alone.
        history[tested.from][tested.to] = 0;
    }
}

TEST_F(Ordering, KillersAreThoseOfTheCurrentPly)
{
    killer1[3] = find_move("d1d3");
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    order_moves(0, 0, list, count);
    EXPECT_EQ(score_of(list, count, "d1d3"), 0);
    // Scoring the same list again overwrites the earlier scores: the killer stored at index 3
    // counts for nothing at ply 0 and gives 800 at ply 3.
    ply = 3;
    order_moves(0, 0, list, count);
    ply = 0;
    EXPECT_EQ(score_of(list, count, "d1d3"), 800);
}

TEST_F(Ordering, CaptureScoresGiveZeroToAllButCaptures)
{
    // D1 + 32 is d3, two ranks of 16 up. In order_moves this counter would give d1d3 300 points;
    // here it must have no effect.
    history[D1][D1 + 32] = 300;
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    score_captures(list, count);
    EXPECT_EQ(score_of(list, count, "b7a8q"), 3999);
    EXPECT_EQ(score_of(list, count, "d1a4"), 1995);
    EXPECT_EQ(score_of(list, count, "b7b8q"), 0);
    EXPECT_EQ(score_of(list, count, "d5e6"), 0);
    EXPECT_EQ(score_of(list, count, "d1d3"), 0);
}

TEST_F(Ordering, PickBestTakesTheFirstOfTheHighestScores)
{
    Move list[4] = {{1, 11, 5, 0}, {2, 12, 9, 0}, {3, 13, 9, 0x400}, {4, 14, 3, 0}};
    // The two nines tie and the earlier one wins, so the moves now start on 2, 1, 3, 4. Picking
    // from index 1 then brings 3 forward, giving 2, 3, 1, 4, and leaves index 0 alone.
    pick_best(0, list, 4);
    EXPECT_EQ(list[0].from, 2);
    EXPECT_EQ(list[0].to, 12);
    EXPECT_EQ(list[0].score, 9);
    EXPECT_EQ(list[1].from, 1);
    EXPECT_EQ(list[1].score, 5);
    EXPECT_EQ(list[2].from, 3);
    EXPECT_EQ(list[2].flags, 0x400);
    EXPECT_EQ(list[3].from, 4);

    pick_best(1, list, 4);
    EXPECT_EQ(list[1].from, 3);
    EXPECT_EQ(list[2].from, 1);
    pick_best(3, list, 4);
    EXPECT_EQ(list[3].from, 4);
}

TEST_F(Ordering, CutoffShiftsTheKillersAndAddsDepthPlusOne)
{
    Move a = find_move("d1d3");
    Move b = find_move("g1f2");
    ply = 7;
    // The first cutoff puts a in killer1; the second moves it to killer2 and puts b in its place.
    // Even depth 0 adds one to the history.
    record_cutoff(a, 3);
    record_cutoff(b, 0);
    EXPECT_EQ(killer1[7].from, b.from);
    EXPECT_EQ(killer1[7].to, b.to);
    EXPECT_EQ(killer2[7].from, a.from);
    EXPECT_EQ(killer2[7].to, a.to);

    // The shift is unconditional: the same move again fills both slots.
    record_cutoff(b, 5);
    EXPECT_EQ(killer1[7].to, b.to);
    EXPECT_EQ(killer2[7].to, b.to);
    EXPECT_EQ(killer1[6].from, 0);
    EXPECT_EQ(killer1[8].from, 0);

    EXPECT_EQ(history[a.from][a.to], 4);
    EXPECT_EQ(history[b.from][b.to], 1 + 6);
}

}  // namespace
