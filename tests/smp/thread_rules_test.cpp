// Threaded searches set against one thread on the same positions, with the
// real binary: on every position of the table and at 2, 4 and 8 threads,
// the threads reach one thread's depth for no more than a small factor of
// one thread's time, and in a few times one thread's time they reach
// nearly its depth. Time is counted in nodes: T threads search about T
// times as many nodes a second as one, so T times one thread's nodes is
// one thread's time. A count of nodes holds on a loaded machine, where
// seconds would not.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include <gtest/gtest.h>

#include "engine_output.h"
#include "engine_process.h"

namespace {

struct RuleCase {
    const char* name;
    const char* fen;
    // A depth that one thread reaches in a fraction of a second.
    int depth;
};

// Endgames with a few pieces and pawns each, and middle games. Simple
// endgames reach their depths through the table far more than middle games
// do, which is where threads that disturb each other's entries cost most:
// in king and pawn against king a helper's entry in the first thread's
// table once cost the threads a hundred times one thread's time, in the
// Lucena and queen against rook ten times and more.
const RuleCase CASES[] = {
    {"KingAndPawnAgainstKing", "8/3k4/8/2KP4/8/8/8/8 w - - 0 1", 30},
    {"KingAndPawnAgainstKingFarther", "8/8/1k6/8/2PK4/8/8/8 w - - 0 1", 24},
    {"RookAndPawnLucena", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", 16},
    {"RookAndPawnPhilidor", "4k3/R7/8/3KP3/8/8/8/6r1 b - - 0 1", 16},
    {"QueenAgainstRook", "8/8/4k3/8/2r5/8/3QK3/8 w - - 0 1", 12},
    {"PawnsThreeAgainstThree", "8/5pk1/6p1/8/5PK1/6P1/8/8 w - - 0 1", 26},
    {"PawnsQueensideAndKings", "8/pp3k2/8/8/8/8/PP3K2/8 w - - 0 1", 24},
    {"RookAgainstRook", "8/5k2/8/4R3/5K2/8/8/r7 w - - 0 1", 16},
    {"QueenAgainstQueen", "3q2k1/5ppp/8/8/8/8/5PPP/4Q1K1 w - - 0 1", 11},
    {"BishopAgainstKnight", "6k1/5pp1/4n2p/8/8/4B2P/5PP1/6K1 w - - 0 1", 14},
    {"MiddleGameTactics", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 8},
    {"MiddleGameQueensGambit", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1", 10},
    {"StartingPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 11},
};

// Threads may spend more nodes in all than one thread to reach a depth, but
// never more than this factor of one thread's time. Middle games reach
// 2.6 now and then at 4 threads. In the simple endgames the first thread
// searches as one thread would while the helpers' nodes count too, and
// helpers that find more of their nodes in the table count them faster:
// on a busy machine the first thread's share of the nodes was seen as low
// as a thirtieth at 8 threads, 4.3 times one thread's time. A search that
// has lost its way in the table takes ten times and more.
constexpr double TIME_FACTOR = 8.0;
// The node limit that ends a threaded search that has gone wrong, well past
// the rule's bound so that the rule, not the limit, decides.
constexpr double CAP_FACTOR = 16.0;
// Generous enough for the thread sanitizer's build on two cores.
constexpr int SEARCH_TIMEOUT_MS = 600000;

// Node counts pass 2^31 in a long search, beyond a 32-bit long.
long long number_after(const std::string& line, const std::string& key)
{
    const std::vector<std::string> words = words_after(line, key);
    return words.empty() ? -1 : std::stoll(words[0]);
}

struct SearchEnd {
    long long deepest;
    long long nodes;
};

// One search by a fresh engine on threads threads: the deepest depth it
// reported and the nodes of its last report, which counts every thread.
SearchEnd search(int threads, const char* fen, const std::string& go)
{
    EngineChild engine;
    EXPECT_TRUE(start_engine(engine));
    send_line(engine, "uci");
    send_line(engine, "setoption name Threads value " + std::to_string(threads));
    send_line(engine, std::string("position fen ") + fen);
    send_line(engine, go);
    const std::vector<std::string> lines = read_until(engine, "bestmove", SEARCH_TIMEOUT_MS);
    send_line(engine, "quit");
    EXPECT_EQ(stop_engine(engine), 0);
    SearchEnd end{0, 0};
    for (const std::string& line : lines) {
        if (!starts_with(line, "info depth"))
            continue;
        end.deepest = std::max(end.deepest, number_after(line, "depth"));
        end.nodes = number_after(line, "nodes");
    }
    EXPECT_FALSE(lines.empty() || !starts_with(lines.back(), "bestmove")) << fen;
    return end;
}

class ThreadRules : public testing::TestWithParam<std::tuple<RuleCase, int>> {};

TEST_P(ThreadRules, OneThreadsDepthWithinASmallFactorOfItsTime)
{
    const RuleCase& rule = std::get<0>(GetParam());
    const int threads = std::get<1>(GetParam());
    const std::string to_depth = "go depth " + std::to_string(rule.depth);
    const SearchEnd one = search(1, rule.fen, to_depth);
    ASSERT_EQ(one.deepest, rule.depth);
    ASSERT_GT(one.nodes, 0);

    const double one_thread_time = double(threads) * double(one.nodes);
    const long long cap = (long long)(CAP_FACTOR * one_thread_time);
    const SearchEnd several = search(threads, rule.fen, to_depth + " nodes " + std::to_string(cap));
    EXPECT_EQ(several.deepest, rule.depth) << "stopped by the node limit " << cap;
    EXPECT_LE(double(several.nodes), TIME_FACTOR * one_thread_time)
        << threads << " threads took " << several.nodes << " nodes where one thread took " << one.nodes;
}

// A search under a clock, counted in nodes: in the nodes of a few times
// the time in which one thread reaches its depth, T threads reach at least
// that depth less one ply. Nodes are not quite time: a helper that finds
// more of its nodes in the table counts them faster than the first thread,
// whose share of the nodes was seen as low as an eighth at 4 threads, and
// in the positions where one iteration costs twenty times the one before
// a share short by a little is a ply short. A search that has lost its way
// is ten plies and more short.
constexpr long long TIME_OF_CLOCK_RULE = 4;
constexpr long long DEPTH_SLACK = 1;

TEST_P(ThreadRules, NearlyOneThreadsDepthInAFewTimesItsTime)
{
    const RuleCase& rule = std::get<0>(GetParam());
    const int threads = std::get<1>(GetParam());
    const SearchEnd one = search(1, rule.fen, "go depth " + std::to_string(rule.depth));
    ASSERT_EQ(one.deepest, rule.depth);

    const long long same_time = TIME_OF_CLOCK_RULE * threads * one.nodes;
    const SearchEnd several = search(threads, rule.fen, "go nodes " + std::to_string(same_time));
    EXPECT_GE(several.deepest, one.deepest - DEPTH_SLACK)
        << threads << " threads reached depth " << several.deepest << " in " << same_time
        << " nodes where one thread reached " << one.deepest << " in " << one.nodes;
}

std::string case_name(const testing::TestParamInfo<ThreadRules::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) +
           "threads";
}

INSTANTIATE_TEST_SUITE_P(Table, ThreadRules,
                         testing::Combine(testing::ValuesIn(CASES), testing::Values(2, 4, 8)), case_name);

// The engine started while this is alive runs on two CPUs (where the
// machine has them), as on a small machine: there the system often leaves
// the first thread waiting while the helpers search.
class OnTwoCpus {
public:
    OnTwoCpus()
    {
#ifdef __linux__
        cpu_set_t two;
        CPU_ZERO(&two);
        if (sched_getaffinity(0, sizeof saved, &saved) != 0 || CPU_COUNT(&saved) < 2)
            return;
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; cpu++)
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &two);
                taken++;
            }
        pinned = sched_setaffinity(0, sizeof two, &two) == 0;
#endif
    }
    ~OnTwoCpus()
    {
#ifdef __linux__
        if (pinned)
            sched_setaffinity(0, sizeof saved, &saved);
#endif
    }

private:
#ifdef __linux__
    cpu_set_t saved;
#endif
    bool pinned = false;
};

class DepthAskedFor : public testing::TestWithParam<std::tuple<RuleCase, int>> {};

// A search told to stop at a depth reports no line deeper, whichever
// thread finished it: in the simple endgames a helper's line is reported
// when it is deeper than the first thread's, and a helper that searched
// past the depth once had a line one and two plies deeper reported, in half
// the searches on two CPUs.
TEST_P(DepthAskedFor, NoLineIsDeeper)
{
    const RuleCase& rule = std::get<0>(GetParam());
    const int threads = std::get<1>(GetParam());
    OnTwoCpus two;
    for (int run = 0; run < 3; run++)
        EXPECT_EQ(search(threads, rule.fen, "go depth " + std::to_string(rule.depth)).deepest, rule.depth)
            << "run " << run;
}

const RuleCase SIMPLE_ENDGAMES[] = {CASES[0], CASES[1], CASES[2]};

INSTANTIATE_TEST_SUITE_P(SimpleEndgames, DepthAskedFor,
                         testing::Combine(testing::ValuesIn(SIMPLE_ENDGAMES), testing::Values(4, 8)),
                         case_name);

}  // namespace
