// The session's search records: how a ponder search ended, the move of one
// that ended by itself, the answer no reader could release, and a fresh
// session assigned over an old one.
#include <gtest/gtest.h>

#include "driver/session.h"
#include "position/position.h"

namespace {

// A clock of 40 moves to the control, each counted move one fewer.
constexpr int MOVES_TO_CONTROL = 40;

class SessionSearch : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }
    void SetUp() override
    {
        saved_control = session.time_control;
        set_fen(START_FEN);
        TimeControl& control = session.time_control;
        control.clock_given = true;
        control.fixed_move_ms = NO_BUDGET;
        control.clock_ms = 60000;
        control.level_moves = MOVES_TO_CONTROL;
        control.moves_left = MOVES_TO_CONTROL;
    }
    void TearDown() override { session.time_control = saved_control; }

    static int moves_counted() { return MOVES_TO_CONTROL - session.time_control.moves_left; }

    // A search that ends by itself after a few nodes, so that no word is
    // needed to end it.
    static PendingSearch short_search(bool ponder)
    {
        SearchLimits limits;
        limits.nodes = 2000;
        limits.infinite = ponder;
        limits.single_move_ends = false;
        PendingSearch search = move_search(limits, true);
        search.ponder = ponder;
        return search;
    }

    TimeControl saved_control;
};

// The opponent plays the reply pondered on as the search ends.
void hit_as_it_ends(const SearchedMove&)
{
    SearchLimits on_move;
    on_move.nodes = 2000;
    session_ponder_hit(on_move, true);
}

struct PonderEnd {
    const char* name;
    bool ponder;
    SearchEnded ended;
    PonderPhase phase;
    int counted;  // moves counted on the clock
};

TEST_F(SessionSearch, APonderSearchTellsHowItEndedAndCountsOnlyAHit)
{
    const PonderEnd cases[] = {
        {"the engine's move", false, nullptr, PonderPhase::NONE, 1},
        {"a ponder search that ended by itself", true, nullptr, PonderPhase::PONDERING, 0},
        {"a ponder search hit", true, hit_as_it_ends, PonderPhase::HIT, 1},
    };
    for (const PonderEnd& c : cases) {
        session.time_control.moves_left = MOVES_TO_CONTROL;
        const SearchedMove searched = session_search(short_search(c.ponder), SearchListener(), c.ended);
        EXPECT_FALSE(is_empty_move(searched.move)) << c.name;
        EXPECT_EQ(searched.ponder_end, c.phase) << c.name;
        EXPECT_EQ(moves_counted(), c.counted) << c.name;
        // The next search starts from no phase.
        EXPECT_EQ(session.watch.ponder_phase.load(), PonderPhase::NONE) << c.name;
    }
}

// With nobody reading the input (a test, a fuzz target), no "stop" could
// ever come: the answer that would wait for one is given at once instead
// of never.
TEST_F(SessionSearch, AnAnswerNoReaderCouldReleaseIsGivenAtOnce)
{
    for (bool ponder : {false, true}) {
        PendingSearch search = short_search(ponder);
        search.limits.infinite = true;
        search.waits_for_stop = true;
        const SearchedMove searched = session_search(search, SearchListener());
        EXPECT_FALSE(is_empty_move(searched.move)) << ponder;
    }
}

// The move of a ponder search that ended by itself answers the reply in
// the position it searched, once, and counts on the clock; anywhere else
// it is dropped.
TEST_F(SessionSearch, AFinishedPonderMoveAnswersOnlyItsOwnPosition)
{
    const Move kept = session_search(short_search(true), SearchListener()).move;
    const uint64_t here = live_state.hash_key;
    Move move{};

    session.pondering.finished = FinishedPonder{true, here ^ 1, kept};
    EXPECT_FALSE(session_finished_ponder_move(move));
    EXPECT_FALSE(session.pondering.finished.kept);
    EXPECT_EQ(moves_counted(), 0);

    session.pondering.finished = FinishedPonder{true, here, kept};
    ASSERT_TRUE(session_finished_ponder_move(move));
    EXPECT_TRUE(same_move(move, kept));
    EXPECT_EQ(moves_counted(), 1);
    EXPECT_FALSE(session_finished_ponder_move(move));
    EXPECT_EQ(moves_counted(), 1);
}

// A new session is a fresh record assigned over the old: what the reader
// heard in the last one (a quit, a hit) must not reach the next, and a
// copy keeps what was heard.
TEST(SessionRecord, AFreshSessionForgetsWhatTheLastOneHeard)
{
    static Session old_one;
    old_one.watch.quit_arrived = true;
    old_one.watch.endless = true;
    old_one.watch.ponder_phase = PonderPhase::HIT;
    old_one.pending.waits_for_stop = true;
    old_one.pondering.reply = "e7e5";

    static Session copy;
    copy = old_one;
    EXPECT_TRUE(copy.watch.quit_arrived.load());
    EXPECT_TRUE(copy.watch.endless.load());
    EXPECT_EQ(copy.watch.ponder_phase.load(), PonderPhase::HIT);
    EXPECT_TRUE(copy.pending.waits_for_stop);
    EXPECT_EQ(copy.pondering.reply, "e7e5");

    old_one = Session();
    EXPECT_FALSE(old_one.watch.quit_arrived.load());
    EXPECT_FALSE(old_one.watch.endless.load());
    EXPECT_EQ(old_one.watch.ponder_phase.load(), PonderPhase::NONE);
    EXPECT_FALSE(old_one.pending.waits_for_stop);
    EXPECT_TRUE(old_one.pondering.reply.empty());
}

}  // namespace
