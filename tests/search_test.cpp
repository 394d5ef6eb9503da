// The principal variation search, the root search and iterative deepening,
// and the principal-variation table.
#include <cstring>
#include <regex>
#include <sstream>
#include <vector>

#include "engine_output.h"
#include "eval/eval.h"
#include "search_support.h"

namespace {

constexpr const char* TACTICAL_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* MATED_FEN = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
// White has a queen and nothing to take; Black has a bare king.
constexpr const char* QUEEN_UP_FEN = "4k3/8/8/8/8/8/8/3QK3 w - - 0 1";

HashRecord entry_here() { return read_entry(hash_slot(live_state.hash_key)); }

void forget_entry_here() { write_entry(hash_slot(live_state.hash_key), HashRecord{}); }

// Plays a move the way the driver does: ply back to 0 afterwards.
void play(const char* text)
{
    Move move = find_move(text);
    ASSERT_TRUE(make_move(move, side_in_check(side_to_move)));
    ply = 0;
}

struct ReportLine {
    int depth;
    int score;
    std::vector<std::string> moves;
};

// Checks the fixed-width header byte for byte and splits the variation.
ReportLine parse_report_line(const std::string& line)
{
    ReportLine r = {0, 0, {}};
    int centiseconds = -1;
    unsigned long long nodes = 0;
    int used = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "%d %d %d %llu %n", &r.depth, &r.score, &centiseconds, &nodes, &used),
              4)
        << line;
    char header[64];
    std::snprintf(header, sizeof header, "%2d  %6d %8d %12llu ", r.depth, r.score, centiseconds, nodes);
    EXPECT_EQ(line.substr(0, std::strlen(header)), header);
    std::string variation = line.substr(std::strlen(header));
    EXPECT_TRUE(std::regex_match(variation, std::regex("([a-h][1-8][a-h][1-8][qn]? )+"))) << line;
    std::istringstream in(variation);
    for (std::string move; in >> move;)
        r.moves.push_back(move);
    return r;
}

// The lines think printed: every report line parsed, the last the cut line.
std::vector<ReportLine> check_think_output(const std::string& output)
{
    std::vector<std::string> lines = lines_of(output);
    std::vector<ReportLine> reports;
    EXPECT_FALSE(lines.empty());
    if (lines.empty())
        return reports;
    EXPECT_EQ(lines.back(), "cut " + std::to_string(cut_count));
    EXPECT_EQ(output.find("cut"), output.rfind("cut"));
    for (size_t i = 0; i + 1 < lines.size(); i++)
        reports.push_back(parse_report_line(lines[i]));
    return reports;
}

bool is_generated_move(const Move& move)
{
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        if (list[i].from == move.from && list[i].to == move.to && list[i].flags == move.flags)
            return true;
    }
    return false;
}

using Search = SearchTest;

// --- node entry ------------------------------------------------------------

TEST_F(Search, EarlierPositionInTheReversibleWindowIsADrawBelowTheRoot)
{
    set_up_position(START_FEN);
    play("g1f3");
    play("g8f6");
    play("f3g1");
    play("f6g8");
    ASSERT_EQ(game_keys[0], live_state.hash_key);
    ASSERT_EQ(live_state.reversible_plies, 4);
    // The window (50, 100) shows the draw: a searched score would lie in it.
    EXPECT_EQ(search(2, 50, 100, false, true, NO_RECAPTURE), 0);
    live_state.reversible_plies = 3;  // the start position now lies outside the window
    int16_t v = search(2, 50, 100, false, true, NO_RECAPTURE);
    EXPECT_GE(v, 50);
    EXPECT_LE(v, 100);
}

TEST_F(Search, FiftyMoveRuleAtOneHundredReversiblePlies)
{
    set_up_position(QUEEN_UP_FEN);
    live_state.reversible_plies = 99;
    EXPECT_EQ(search(2, 50, 100, false, true, NO_RECAPTURE), 100);
    live_state.reversible_plies = 100;
    EXPECT_EQ(search(2, 50, 100, false, true, NO_RECAPTURE), 0);
    live_state.reversible_plies = 255;
    EXPECT_EQ(search(2, 50, 100, false, true, NO_RECAPTURE), 0);
}

TEST_F(Search, PlyLimitReturnsTheStaticEvaluationBeforeTheCheckTest)
{
    set_up_position(MATED_FEN);
    int16_t e = int16_t(evaluate());
    ply = 100;
    EXPECT_EQ(search(3, 5000, 5001, true, true, NO_RECAPTURE), e);
    EXPECT_EQ(node_count, 0u);
}

TEST_F(Search, InCheckAtDepthZeroIsSearchedAtDepthOne)
{
    set_up_position("k7/8/8/8/8/8/8/r3K3 w - - 0 1");
    forget_entry_here();
    search(0, -10000, 10000, true, true, NO_RECAPTURE);
    EXPECT_EQ(entry_here().key, live_state.hash_key);
    EXPECT_EQ(entry_here().depth, 1);

    // Out of check the same depth goes to the quiescence search, which
    // stores nothing.
    set_up_position(QUEEN_UP_FEN);
    forget_entry_here();
    EXPECT_EQ(search(0, -100, 100, false, true, NO_RECAPTURE), quiesce(-100, 100));
    EXPECT_EQ(entry_here().key, 0u);
}

TEST_F(Search, MateAndStalemateAreStoredAsUpperBounds)
{
    set_up_position(MATED_FEN);
    forget_entry_here();
    ply = 4;
    EXPECT_EQ(search(1, -50, 50, true, true, NO_RECAPTURE), 4 - 10000);
    EXPECT_EQ(entry_here().bound, BOUND_UPPER);
    EXPECT_EQ(entry_here().score, 4 - 10000);
    EXPECT_EQ(entry_here().depth, 2);

    set_up_position("k7/8/1Q6/8/8/8/8/7K b - - 0 1");
    forget_entry_here();
    EXPECT_EQ(search(1, 100, 200, false, true, NO_RECAPTURE), 0);
    EXPECT_EQ(entry_here().bound, BOUND_UPPER);
    EXPECT_EQ(entry_here().score, 0);
}

// --- null move ---------------------------------------------------------------

TEST_F(Search, NullMoveFailHighReducesByFour)
{
    struct {
        int depth;
        bool allow_null;
        bool stored;
        int stored_depth;
    } const cases[] = {
        {5, true, true, 1},   // goes on at depth 1
        {5, false, true, 5},  // no null move after a null move
        {4, true, false, 0},  // nothing left: the quiescence search answers
    };
    set_up_position(QUEEN_UP_FEN);
    for (const auto& c : cases) {
        forget_entry_here();
        int16_t v = search(c.depth, -100, 100, false, c.allow_null, NO_RECAPTURE);
        EXPECT_EQ(v, 100);
        EXPECT_EQ(entry_here().key == live_state.hash_key, c.stored) << c.depth << " " << c.allow_null;
        if (c.stored) {
            EXPECT_EQ(entry_here().depth, c.stored_depth) << c.depth << " " << c.allow_null;
        }
    }
}

TEST_F(Search, NullMoveScoreBelowMateThreatExtendsTheNode)
{
    // Passing lets Black mate on the back rank. The null window makes the
    // null-move score beta - 1, so beta decides which side of -9899 it is.
    set_up_position("r5k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1");
    struct {
        int16_t beta;
        int stored_depth;
    } const cases[] = {
        {-9899, 6},  // score -9900: extended
        {-9898, 5},  // score -9899 itself: not
    };
    for (const auto& c : cases) {
        clear_hash();
        search(5, -9990, c.beta, false, true, NO_RECAPTURE);
        EXPECT_EQ(entry_here().key, live_state.hash_key);
        EXPECT_EQ(entry_here().depth, c.stored_depth) << c.beta;
    }
}

// Depth of the entry the position after a move has stored, 0 for none.
int child_entry_depth(const Move& move)
{
    EXPECT_TRUE(make_move(move, side_in_check(side_to_move)));
    int depth = entry_here().key == live_state.hash_key ? entry_here().depth : 0;
    unmake_move(move);
    return depth;
}

TEST_F(Search, NullMoveReductionGrowsFromThreeToFourAtDepthSeven)
{
    set_up_position(QUEEN_UP_FEN);
    const int depths[][2] = {{6, 3}, {7, 3}, {8, 4}};
    for (const auto& d : depths) {
        clear_hash();
        search(d[0], -100, 100, false, true, NO_RECAPTURE);
        make_null_move();
        int null_child_depth = entry_here().key == live_state.hash_key ? entry_here().depth : 0;
        unmake_null_move();
        EXPECT_EQ(null_child_depth, d[1]) << d[0];
    }
}

// --- futility ----------------------------------------------------------------

TEST_F(Search, FutilityPrunesNearTheLeavesAndReducesFurtherUp)
{
    // White's four moves are quiet and hopeless against queen and rooks.
    const char* fen = "krr5/q7/8/8/8/8/P7/7K w - - 0 1";
    struct {
        const char* name;
        int depth;
        const char* slot_move;  // stored under another key; "" for none
        int pruned_nodes;       // -1: searched, so not counted here
        int cuts;
    } const cases[] = {
        {"depth 1 prunes", 1, "", 4, 0},
        {"depth 2 prunes", 2, "", 4, 0},
        {"depth 3 reduces", 3, "", -1, 4},
        {"the slot's move is exempt", 3, "a2a3", -1, 3},
    };
    clear_hash();
    for (const auto& c : cases) {
        set_up_position(fen);
        ASSERT_LT(evaluate() + 900, -300);
        forget_entry_here();
        if (*c.slot_move) {
            Move m = find_move(c.slot_move);
            write_entry(hash_slot(live_state.hash_key),
                        HashRecord{live_state.hash_key ^ 1, 0, BOUND_EXACT, 0, m.from, m.to});
        }
        node_count = 0;
        cut_count = 0;
        int16_t v = search(c.depth, -300, -200, false, false, NO_RECAPTURE);
        // Pruned moves still count: the node is no stalemate.
        EXPECT_EQ(v, -300) << c.name;
        if (c.pruned_nodes >= 0) {
            EXPECT_EQ(node_count, uint64_t(c.pruned_nodes)) << c.name;
        }
        EXPECT_EQ(cut_count, c.cuts) << c.name;
    }
}

// --- move loop -----------------------------------------------------------------

TEST_F(Search, LateQuietMovesFromTheFourthAreReducedByTwo)
{
    // Every move fails low. The first three children are searched at
    // depth 1 and store; the later ones drop to the quiescence search.
    set_up_position(START_FEN);
    clear_hash();
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    std::memset(history, 0, sizeof history);
    EXPECT_EQ(search(2, 200, 201, false, false, NO_RECAPTURE), 200);
    const char* order[] = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "e2e4", "h2h4"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(child_entry_depth(find_move(order[i])), i < 3 ? 1 : 0) << order[i];
}

TEST_F(Search, PushesToTheSeventhAndRecapturesAreExtended)
{
    // At depth 1 an extended move's child searches at depth 1 and stores;
    // any other quiet child goes straight to the quiescence search.
    struct {
        const char* fen;
        uint8_t last_to;
        const char* move;
        int child_depth;
    } const cases[] = {
        {"4k3/8/P7/8/8/8/8/4K3 w - - 0 1", NO_RECAPTURE, "a6a7", 1},
        {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", NO_RECAPTURE, "a5a6", 0},
        {"8/4k3/8/8/8/8/p6K/8 b - - 0 1", NO_RECAPTURE, "a2a1q", 0},  // a promotion is no push
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 67, "e4d5", 1},         // recapture on d5
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", NO_RECAPTURE, "e4d5", 0},
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 66, "e4d5", 0},
        // A checking recapture gets only the child's check extension.
        {"3k4/8/8/3n4/8/8/8/3RK3 w - - 0 1", 67, "d1d5", 1},
    };
    for (const auto& c : cases) {
        set_up_position(c.fen);
        clear_hash();
        search(1, -10000, 10000, false, false, c.last_to);
        EXPECT_EQ(child_entry_depth(find_move(c.move)), c.child_depth) << c.fen << " " << c.move;
    }
}

TEST_F(Search, QuietCutoffStoresBetaAndBecomesKiller)
{
    set_up_position(QUEEN_UP_FEN);
    forget_entry_here();
    std::memset(killer1, 0, sizeof killer1);
    std::memset(history, 0, sizeof history);
    EXPECT_EQ(search(2, -100, 100, false, false, NO_RECAPTURE), 100);
    const HashRecord e = entry_here();
    EXPECT_EQ(e.bound, BOUND_LOWER);
    EXPECT_EQ(e.score, 100);
    EXPECT_EQ(e.depth, 2);
    EXPECT_EQ(killer1[0].from, e.from);
    EXPECT_EQ(killer1[0].to, e.to);
    EXPECT_NE(e.from, e.to);
    EXPECT_EQ(history[e.from][e.to], 3);
}

TEST_F(Search, CaptureCutoffLeavesKillersAndHistoryAlone)
{
    set_up_position("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1");
    forget_entry_here();
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    std::memset(history, 0, sizeof history);
    EXPECT_EQ(search(2, -100, 100, false, false, NO_RECAPTURE), 100);
    EXPECT_EQ(entry_here().bound, BOUND_LOWER);
    EXPECT_EQ(entry_here().from, 3);  // d1
    EXPECT_EQ(entry_here().to, 67);   // d5
    EXPECT_EQ(killer1[0].from | killer1[0].to | killer2[0].from | killer2[0].to, 0);
    EXPECT_EQ(history[3][67], 0);
}

TEST_F(Search, ExpiredBudgetUnwindsWithAbortAndGivesThePositionBack)
{
    set_up_position(TACTICAL_FEN);
    PositionRecord before = record_position();
    clear_hash();
    move_time_ms = -1;
    for (uint64_t k = 0; k <= 40; k++) {
        node_count = 7 * 1024 - k;
        EXPECT_EQ(search(3, -10000, 10000, false, true, NO_RECAPTURE), ABORT_SCORE) << k;
        EXPECT_EQ(node_count, 7 * 1024u) << k;
        EXPECT_TRUE(same_position(before, record_position())) << k;
    }
    // The root reads the clock before every move, whatever the node count.
    node_count = 1;
    EXPECT_EQ(search_root(3, -10000, 10000), ABORT_SCORE);
    EXPECT_EQ(node_count, 1u);
}

// --- principal variation -------------------------------------------------------

TEST_F(Search, UpdatePvCopiesTheRowBelowUpToTheLength)
{
    std::memset(pv_table, 0, sizeof pv_table);
    const Move m0 = {0, 16, 0, 0}, m1 = {1, 17, 0, 0}, m2 = {2, 18, 0, 0}, stale = {5, 21, 0, 0};
    pv_length = 1;
    ply = 0;
    update_pv(m0);
    EXPECT_EQ(pv_length, 1);
    EXPECT_EQ(pv_table[0][0].to, 16);

    // A line of three, entered from the deepest ply up.
    pv_table[1][2] = stale;
    ply = 2;
    update_pv(m2);
    EXPECT_EQ(pv_length, 3);
    ply = 1;
    update_pv(m1);
    ply = 0;
    update_pv(m0);
    EXPECT_EQ(pv_length, 3);
    EXPECT_EQ(pv_table[0][0].to, 16);
    EXPECT_EQ(pv_table[0][1].to, 17);
    EXPECT_EQ(pv_table[0][2].to, 18);

    // A raise at ply 5 lengthens row 0 for good; a later root move with a
    // shorter line takes whatever row 1 holds behind it.
    ply = 5;
    update_pv(stale);
    EXPECT_EQ(pv_length, 6);
    pv_table[1][1] = m1;
    pv_table[1][4] = stale;
    ply = 0;
    update_pv(m2);
    EXPECT_EQ(pv_length, 6);
    EXPECT_EQ(pv_table[0][0].to, 18);
    EXPECT_EQ(pv_table[0][1].to, 17);
    EXPECT_EQ(pv_table[0][4].to, 21);
    EXPECT_EQ(pv_table[0][5].from | pv_table[0][5].to, 0);
}

// --- root and deepening --------------------------------------------------------

TEST_F(Search, SingleLegalMoveEndsAfterOneIterationWithoutAStore)
{
    set_up_position("k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    forget_entry_here();
    testing::internal::CaptureStdout();
    Move best = think(depth_limits(6), xboard_listener()).move;
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(move_text(best), "a1b2");
    EXPECT_EQ(best.flags, CAPTURE);
    EXPECT_EQ(iteration_depth, 1);
    EXPECT_NE(entry_here().key, live_state.hash_key);
    std::vector<ReportLine> reports = check_think_output(output);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].depth, 1);
    EXPECT_NE(reports[0].score, ONLY_MOVE_SCORE);  // the line shows the searched score
    EXPECT_EQ(reports[0].moves, std::vector<std::string>{"a1b2"});

    pv_length = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(search_root(3, -10000, 10000), ONLY_MOVE_SCORE);
    testing::internal::GetCapturedStdout();
}

TEST_F(Search, MateInTwoEndsTheDeepening)
{
    // Either rook cuts the seventh rank, the other mates on the eighth.
    set_up_position("7k/8/8/8/8/8/1R6/R5K1 w - - 0 1");
    clear_hash();
    testing::internal::CaptureStdout();
    Move best = think(depth_limits(8), xboard_listener()).move;
    std::string output = testing::internal::GetCapturedStdout();

    std::string text = move_text(best);
    EXPECT_TRUE(text == "a1a7" || text == "b2b7") << text;
    std::vector<ReportLine> reports = check_think_output(output);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().score, 10000 - 3);
    EXPECT_EQ(reports.back().depth, iteration_depth);
    EXPECT_EQ(iteration_depth, 3);
    EXPECT_EQ(reports.back().moves.size(), 3u);
    EXPECT_EQ(reports.back().moves[0], text);
}

TEST_F(Search, ThinkReportsEachImprovementAndReturnsTheLastLineHead)
{
    set_up_position(START_FEN);
    PositionRecord before = record_position();
    clear_hash();
    killer1[20] = Move{1, 2, 0, 0};
    history[0][1] = 55;
    testing::internal::CaptureStdout();
    Move best = think(depth_limits(4), xboard_listener()).move;
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(same_position(before, record_position()));
    EXPECT_TRUE(is_generated_move(best));
    std::vector<ReportLine> reports = check_think_output(output);
    ASSERT_FALSE(reports.empty());
    int depth = 0;
    for (const ReportLine& r : reports) {
        EXPECT_GE(r.depth, depth);
        depth = r.depth;
        EXPECT_LE(r.moves.size(), size_t(r.depth));
    }
    EXPECT_EQ(reports.front().depth, 1);
    EXPECT_EQ(reports.back().depth, 4);
    EXPECT_EQ(iteration_depth, 4);
    EXPECT_EQ(reports.back().moves[0], move_text(best));
    // History starts afresh with each search; killers carry over.
    EXPECT_EQ(history[0][1], 0);
    EXPECT_EQ(killer1[20].to, 2);
}

TEST_F(Search, ThinkIsDeterministic)
{
    std::string outputs[2];
    for (std::string& output : outputs) {
        set_up_position(TACTICAL_FEN);
        clear_hash();
        std::memset(killer1, 0, sizeof killer1);
        std::memset(killer2, 0, sizeof killer2);
        testing::internal::CaptureStdout();
        think(depth_limits(4), xboard_listener());
        output = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    check_think_output(outputs[0]);
}

class ThinkOutOfTime : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        saved_clock_ms = session.time_control.clock_ms;
        saved_level_moves = session.time_control.level_moves;
        saved_moves_left = session.time_control.moves_left;
        // A budget below zero: the clock has run out before the first move.
        session.time_control.clock_ms = -4000;
        session.time_control.level_moves = 0;
        session.time_control.moves_left = 0;
    }
    void TearDown() override
    {
        session.time_control.clock_ms = saved_clock_ms;
        session.time_control.level_moves = saved_level_moves;
        session.time_control.moves_left = saved_moves_left;
        SearchTest::TearDown();
    }
    // A search with the budget of the engine's own turn.
    static Move think_on_the_clock()
    {
        SearchLimits limits;
        limits.budget_ms = plain_share_ms(session.time_control);
        count_search_on_clock(session.time_control);
        return think(limits, xboard_listener()).move;
    }
    double saved_clock_ms = 0;
    int saved_level_moves = 0;
    int saved_moves_left = 0;
};

TEST_F(ThinkOutOfTime, CutFirstIterationStillGivesALegalMove)
{
    // The rook on a1 comes first in the list but cannot answer the check.
    set_up_position("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1");
    testing::internal::CaptureStdout();
    Move best = think_on_the_clock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cut 0\n");
    EXPECT_LT(move_time_ms, 0);
    EXPECT_EQ(move_text(best), "e1d1");
    EXPECT_TRUE(is_generated_move(best));
    EXPECT_EQ(ply, 0);
}

TEST_F(Search, CutFirstIterationPrefersTheRootMoveAlreadyEntered)
{
    set_up_position(START_FEN);
    std::memset(pv_table, 0, sizeof pv_table);
    EXPECT_EQ(move_text(cut_first_iteration_move()), "b1a3");
    pv_table[0][0] = find_move("e2e4");
    Move best = cut_first_iteration_move();
    EXPECT_EQ(move_text(best), "e2e4");
    EXPECT_EQ(best.flags, DOUBLE_PUSH);
}

// A node limit that ends the first iteration answers with the best move
// found so far among those allowed: with several lines, the best of the
// lines finished (not the best of the pass cut short); with chosen moves,
// one of them even when none was searched.
TEST_F(Search, ANodeLimitInTheFirstIterationAnswersTheBestFoundSoFar)
{
    auto search = [](const char* fen, const SearchLimits& limits) {
        set_up_position(fen);
        clear_hash();
        testing::internal::CaptureStdout();
        const ThinkResult result = think(limits, SearchListener{});
        testing::internal::GetCapturedStdout();
        return result;
    };
    SearchLimits limits = depth_limits(1);
    const ThinkResult first_pass = search(TACTICAL_FEN, limits);
    limits.lines = 5;
    const ThinkResult whole_iteration = search(TACTICAL_FEN, limits);
    ASSERT_TRUE(same_move(first_pass.move, whole_iteration.move));
    // From just past the first pass to just short of the fifth line's end:
    // a poll comes every 1024 nodes and before each root move.
    limits.depth = DEEPEST_ITERATION;
    int cut = 0;
    for (uint64_t nodes = first_pass.nodes + 1100; nodes < whole_iteration.nodes; nodes += 97) {
        limits.nodes = nodes;
        const ThinkResult result = search(TACTICAL_FEN, limits);
        cut += iteration_depth == 1;
        EXPECT_TRUE(same_move(result.move, whole_iteration.move))
            << nodes << ": " << move_text(result.move) << " for " << move_text(whole_iteration.move);
    }
    EXPECT_GT(cut, 10);

    set_up_position(START_FEN);
    SearchLimits chosen;
    chosen.chosen_moves[0] = find_move("h2h4");
    chosen.chosen_moves[1] = find_move("a2a3");
    chosen.chosen_move_count = 2;
    for (uint64_t nodes : {uint64_t(0), uint64_t(1), uint64_t(500)}) {
        chosen.nodes = nodes;
        const Move best = search(START_FEN, chosen).move;
        EXPECT_TRUE(move_text(best) == "h2h4" || move_text(best) == "a2a3")
            << nodes << ": " << move_text(best);
    }
}

TEST_F(ThinkOutOfTime, NoLegalMoveGivesTheEmptyMove)
{
    set_up_position(MATED_FEN);
    testing::internal::CaptureStdout();
    Move best = think_on_the_clock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cut 0\n");
    EXPECT_EQ(best.from, 0);
    EXPECT_EQ(best.to, 0);
}

}  // namespace

namespace {

// Captures played and taken back reorder the piece lists, and the search
// after it counts other nodes; the saved position puts even that back.
uint64_t nodes_at_depth_4(bool detour, bool restore)
{
    set_up_position(TACTICAL_FEN);
    clear_hash();
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    if (detour) {
        static SavedPosition saved;
        save_position(saved);
        Move list[MOVE_LIST_SIZE];
        int count = gen_captures(list);
        const bool in_check = side_in_check(side_to_move);
        for (int i = 0; i < count; i++) {
            if (make_move(list[i], in_check))
                unmake_move(list[i]);
        }
        if (restore)
            restore_position(saved);
    }
    testing::internal::CaptureStdout();
    think(depth_limits(4), xboard_listener());
    testing::internal::GetCapturedStdout();
    return node_count;
}

TEST_F(Search, RestoredPositionSearchesNodeForNode)
{
    const uint64_t straight = nodes_at_depth_4(false, false);
    EXPECT_EQ(nodes_at_depth_4(true, true), straight);
    // The fixture can tell: without the restore the count moves.
    EXPECT_NE(nodes_at_depth_4(true, false), straight);
}

}  // namespace

namespace {

// A budget already spent or a stop cuts even the first iteration, unless
// that iteration is guaranteed; the node limit ends even a guaranteed one.
TEST_F(Search, GuaranteedIterationsOutlastTheBudgetAndAStopButNotTheNodeLimit)
{
    struct {
        int guaranteed_depth;
        bool stopped;
        uint64_t nodes;
        bool finishes_depth_1;
    } cases[] = {{0, false, NO_NODE_LIMIT, false},
                 {1, false, NO_NODE_LIMIT, true},
                 {1, true, NO_NODE_LIMIT, true},
                 {0, true, NO_NODE_LIMIT, false},
                 {1, false, 0, false}};
    for (const auto& c : cases) {
        set_up_position(START_FEN);
        clear_hash();
        SearchLimits limits;
        limits.budget_ms = -1;
        limits.guaranteed_depth = c.guaranteed_depth;
        limits.nodes = c.nodes;
        if (c.stopped)
            request_stop();
        testing::internal::CaptureStdout();
        Move best = think(limits, xboard_listener()).move;
        std::string output = testing::internal::GetCapturedStdout();
        clear_stop();
        std::vector<ReportLine> reports = check_think_output(output);
        EXPECT_TRUE(is_generated_move(best)) << c.guaranteed_depth << c.stopped;
        EXPECT_EQ(!reports.empty(), c.finishes_depth_1) << c.guaranteed_depth << c.stopped;
        // Depth 1 is finished, and nothing deeper is begun on no time.
        EXPECT_EQ(iteration_depth, 1);
        if (c.finishes_depth_1) {
            EXPECT_GE(node_count, 20u);
        }
    }
}

}  // namespace

namespace {

// Pondering hands a running search the limits of the engine's move. A
// single legal move ends the deepening only when the search is no longer
// infinite, so the depth it stops at tells which limits it searched under.
// Limits handed over before the search begins are taken at its first poll,
// as a ponder hit that arrives with its "go" must be.
TEST_F(Search, LimitsHandedOverAreTakenAtTheNextPoll)
{
    SearchLimits at_hit;
    SearchLimits shallow_analysis;
    shallow_analysis.infinite = true;
    shallow_analysis.depth = 3;
    const struct {
        const char* name;
        const SearchLimits* handed_over;
        bool cleared;
        int deepest;
    } cases[] = {
        {"nothing handed over", nullptr, false, 6},
        {"the limits of a move", &at_hit, false, 1},
        {"handed over, then cleared", &at_hit, true, 6},
        {"another depth", &shallow_analysis, false, 3},
    };
    for (const auto& c : cases) {
        set_up_position("k7/8/8/8/8/8/1q6/K7 w - - 0 1");
        clear_hash();
        SearchLimits pondering;
        pondering.infinite = true;
        pondering.depth = 6;
        if (c.handed_over)
            hand_over_limits(*c.handed_over);
        if (c.cleared)
            clear_handed_over_limits();
        Move best = think(pondering, SearchListener{}).move;
        clear_handed_over_limits();
        EXPECT_EQ(move_text(best), "a1b2") << c.name;
        EXPECT_EQ(iteration_depth, c.deepest) << c.name;
    }
}

}  // namespace
