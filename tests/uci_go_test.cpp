// What "go" makes of its words: the limits of the search it prepares, and
// the clock it hands to the time policy, checked against the policy fed
// directly.
#include <gtest/gtest.h>

#include "driver/session.h"
#include "driver/uci/uci.h"
#include "position/position.h"

namespace {

class UciGoWords : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }
    void SetUp() override
    {
        session.time_control.move_overhead_ms = UCI_MOVE_OVERHEAD_MS;
        start_uci_session();
        uci_line("ucinewgame");
        uci_line("position startpos");
    }
    // The limits the go prepares. The search is then made as the engine's
    // turn makes it, so that its move is counted on the clock when it
    // ends; the poll after a thousand nodes ends it at once.
    SearchLimits go(const std::string& words, SearchEnded ended = send_search_end)
    {
        EXPECT_EQ(uci_line("go " + words), UciOutcome::SEARCH) << words;
        const SearchLimits prepared = uci_go().limits;
        UciGo searched = uci_go();
        searched.limits.nodes = 1;
        uci_think(searched, ended);
        return prepared;
    }
    // The ponderhit that comes while the answer to a ponder search that
    // ended by itself waits for it.
    static void ponderhit_while_waiting(const SearchedMove& searched)
    {
        send_search_end(searched);
        session_ponder_hit(uci_go().limits_at_ponderhit, uci_go().on_clock);
    }
};

// The budget of the next search on the clock, the move then counted as the
// engine's turn counts it.
double next_clock_budget()
{
    const double budget = clock_limits(session.time_control).budget_ms;
    count_search_on_clock(session.time_control);
    return budget;
}

// The budget the policy gives for this clock, with the count of moves as
// it stands.
double policy_budget(double clock, double increment, int level, int left)
{
    session.time_control.clock_ms = clock;
    session.time_control.increment_ms = increment;
    session.time_control.level_moves = level;
    session.time_control.moves_left = left;
    return next_clock_budget();
}

TEST_F(UciGoWords, TheSideToMovesClockAndTheMovesToTheControl)
{
    double expected = policy_budget(4100, 30, 40, 40);
    uci_line("ucinewgame");
    EXPECT_EQ(go("wtime 4100 btime 7000 winc 30 binc 50 movestogo 40").budget_ms, expected);
    EXPECT_EQ(session.time_control.clock_ms, 4100);
    EXPECT_EQ(session.time_control.increment_ms, 30);

    uci_line("position startpos moves e2e4");
    expected = policy_budget(7000, 50, 12, 12);
    EXPECT_EQ(go("wtime 4100 btime 7000 winc 30 binc 50 movestogo 12").budget_ms, expected);
    EXPECT_EQ(session.time_control.clock_ms, 7000);
}

// Without movestogo the whole game is one control, and the count of moves
// runs on from one search to the next until the next game.
TEST_F(UciGoWords, TheWholeGameCountFollowsTheGame)
{
    double first = policy_budget(60000, 0, 0, 0);
    double second = next_clock_budget();
    double third = next_clock_budget();
    ASSERT_NE(first, second);

    uci_line("ucinewgame");
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, first);
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, second);
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, third);
    uci_line("ucinewgame");
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, first);

    // After a control the game goes on as a whole-game one, counted afresh.
    go("wtime 60000 btime 60000 movestogo 1");
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, first);
}

TEST_F(UciGoWords, LimitsOnTopOfTheClock)
{
    EXPECT_EQ(go("movetime 250").budget_ms, 250);
    EXPECT_EQ(go("wtime 100000 btime 100000 movetime 250").budget_ms, 250);
    EXPECT_EQ(go("depth 7").depth, 7);
    EXPECT_EQ(go("depth 500").depth, DEEPEST_ITERATION);
    EXPECT_EQ(go("mate 3").depth, 5);
    EXPECT_EQ(go("nodes 12345").nodes, 12345u);

    SearchLimits plain = go("");
    EXPECT_EQ(plain.budget_ms, NO_BUDGET);
    EXPECT_EQ(plain.nodes, NO_NODE_LIMIT);
    EXPECT_FALSE(plain.infinite);
    EXPECT_FALSE(uci_go().waits_for_stop);
}

struct RefusedLimit {
    const char* words;
    double budget_ms;
    int depth;
    bool infinite;
};

// A refused limit that would leave a search only a stop ends is replaced by
// a short fixed budget; a limit still read, or an analysis, stands.
TEST_F(UciGoWords, ARefusedLimitLeavesNoEndlessSearch)
{
    const RefusedLimit cases[] = {
        {"movetime nan", 1000, DEEPEST_ITERATION, false},
        {"depth -1", 1000, DEEPEST_ITERATION, false},
        {"nodes lots", 1000, DEEPEST_ITERATION, false},
        {"movetime", 1000, DEEPEST_ITERATION, false},
        {"ponder mate 0", NO_BUDGET, DEEPEST_ITERATION, true},
        {"depth -1 movetime 300", 300, DEEPEST_ITERATION, false},
        {"movetime nan depth 6", NO_BUDGET, 6, false},
        {"infinite depth -1", NO_BUDGET, DEEPEST_ITERATION, true},
    };
    for (const RefusedLimit& c : cases) {
        const SearchLimits limits = go(c.words);
        EXPECT_EQ(limits.budget_ms, c.budget_ms) << c.words;
        EXPECT_EQ(limits.depth, c.depth) << c.words;
        EXPECT_EQ(limits.infinite, c.infinite) << c.words;
    }
    // The ponderhit of a ponder search with a refused limit gets the budget.
    go("ponder mate 0");
    EXPECT_EQ(uci_go().limits_at_ponderhit.budget_ms, 1000);
}

TEST_F(UciGoWords, AnalysisIgnoresTheClockAndWaitsForStop)
{
    for (const char* words : {"infinite wtime 1000 btime 1000", "ponder wtime 1000 btime 1000"}) {
        SearchLimits limits = go(words);
        EXPECT_EQ(limits.budget_ms, NO_BUDGET) << words;
        EXPECT_TRUE(limits.infinite) << words;
        EXPECT_TRUE(uci_go().waits_for_stop) << words;
    }
}

// "go ponder" searches with no clock and hands its ponderhit the limits
// of the same go without "ponder". The move counts on the clock only at
// the ponderhit: after a miss the GUI sends the move played with a go of
// its own, and that is the move.
TEST_F(UciGoWords, PonderKeepsTheLimitsOfItsMoveForThePonderhit)
{
    const double first = policy_budget(60000, 0, 0, 0);
    const double second = next_clock_budget();
    const double third = next_clock_budget();
    ASSERT_NE(first, second);

    uci_line("ucinewgame");
    EXPECT_EQ(go("ponder wtime 60000 btime 60000").budget_ms, NO_BUDGET);
    EXPECT_EQ(uci_go().limits_at_ponderhit.budget_ms, first);
    EXPECT_FALSE(uci_go().limits_at_ponderhit.infinite);
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, first);
    go("ponder wtime 60000 btime 60000", ponderhit_while_waiting);
    EXPECT_EQ(uci_go().limits_at_ponderhit.budget_ms, second);
    EXPECT_EQ(go("wtime 60000 btime 60000").budget_ms, third);

    go("ponder movetime 250 depth 9");
    EXPECT_EQ(uci_go().limits.depth, 9);
    EXPECT_EQ(uci_go().limits_at_ponderhit.budget_ms, 250);
    EXPECT_EQ(uci_go().limits_at_ponderhit.depth, 9);
    go("ponder infinite");
    EXPECT_TRUE(uci_go().limits_at_ponderhit.infinite);
}

}  // namespace
