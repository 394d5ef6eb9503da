// Threaded searches: the table that every thread reads and writes at once,
// and the real binary searching on 2, 4 and 8 threads. What several threads
// find varies from run to run, so these tests check rules, never counts.
#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine_output.h"
#include "engine_process.h"
#include "position/position.h"
#include "search/think.h"
#include "search/tt.h"

namespace {

// Keys that all share one slot, each with its own record: a probe that
// believes a torn entry finds another key's score or squares.
constexpr int HAMMER_KEYS = 8;
constexpr uint64_t HAMMER_BASE = 0x0badc0ffee012345ull;
constexpr int HAMMER_DEPTH = 7;

uint64_t hammer_key(int i) { return HAMMER_BASE ^ (uint64_t(i + 1) << 40); }
int16_t hammer_score(int i) { return int16_t(100 + i); }
uint8_t hammer_from(int i) { return uint8_t(16 + i); }
uint8_t hammer_to(int i) { return uint8_t(48 + i); }

struct HammerCount {
    long hits = 0;
    long wrong = 0;
};

// Probes the slot as the search does, for key i set on the position: what
// it finds must be key i's record.
void probe_as(uint32_t slot, int i, HammerCount& count)
{
    live_state.hash_key = hammer_key(i);
    const ProbeResult probe = probe_hash(slot, HAMMER_DEPTH, -1000, 1000);
    if (probe.hit) {
        count.hits++;
        count.wrong += probe.score != hammer_score(i);
    }
    const SquarePair move = hash_move(slot);
    if (move.from != 0 || move.to != 0)
        count.wrong += move.from != hammer_from(i) || move.to != hammer_to(i);
}

// Reads the slot as a probe does, for every key at once: an entry whose key
// names one of the hammer's records is believed, and must be that record.
void read_as_any(uint32_t slot, HammerCount& count)
{
    const HashRecord found = read_entry(slot);
    for (int i = 0; i < HAMMER_KEYS; i++) {
        if (found.key != hammer_key(i))
            continue;
        count.hits++;
        count.wrong += found.score != hammer_score(i) || found.depth != HAMMER_DEPTH ||
                       found.from != hammer_from(i) || found.to != hammer_to(i);
    }
}

// Stores one key's record, then reads the slot back, over and over. Only
// the first thread has the engine's position: it stores and probes as the
// search does, on it. The others write and read whole records.
HammerCount hammer(int thread, int rounds)
{
    const uint32_t slot = hash_slot(HAMMER_BASE);
    HammerCount count;
    for (int n = 0; n < rounds; n++) {
        const int stored = (thread + n) % HAMMER_KEYS;
        if (thread == 0) {
            live_state.hash_key = hammer_key(stored);
            store_hash(slot, HAMMER_DEPTH, hammer_score(stored), BOUND_EXACT, hammer_from(stored),
                       hammer_to(stored));
            probe_as(slot, stored, count);
            probe_as(slot, (3 * n + 1) % HAMMER_KEYS, count);
        } else {
            write_entry(slot, HashRecord{hammer_key(stored), hammer_score(stored), BOUND_EXACT, HAMMER_DEPTH,
                                         hammer_from(stored), hammer_to(stored)});
            read_as_any(slot, count);
            read_as_any(slot, count);
        }
    }
    return count;
}

TEST(ThreadedSearch, SharedTableNeverBelievesATornEntry)
{
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 200000;
    clear_hash();
    std::vector<HammerCount> counts(THREADS);
    std::vector<std::thread> threads;
    // All start together, so that their stores and lookups interleave.
    std::atomic<int> ready{0};
    for (int t = 0; t < THREADS; t++) {
        threads.emplace_back([t, &counts, &ready] {
            ready++;
            while (ready.load() < THREADS)
                std::this_thread::yield();
            counts[t] = hammer(t, ROUNDS);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    long hits = 0;
    for (const HammerCount& count : counts) {
        EXPECT_EQ(count.wrong, 0);
        hits += count.hits;
    }
    // A lookup right after its own store finds it unless another thread
    // came between: without hits the test would prove nothing.
    EXPECT_GT(hits, 0);
    clear_hash();
}

long number_after(const std::string& line, const std::string& key)
{
    std::vector<std::string> after = words_after(line, key);
    return after.empty() ? -1 : std::stol(after[0]);
}

// A middle game with captures and checks on both sides.
constexpr const char* TACTICAL_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// A UCI engine told to search on GetParam() threads.
class ThreadedUci : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        init_tables();
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "uci");
        ASSERT_FALSE(read_until(engine, "uciok", 5000).empty());
        send_line(engine, "setoption name Threads value " + std::to_string(GetParam()));
        send_line(engine, "isready");
        std::vector<std::string> lines = read_until(engine, "readyok", 5000);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "readyok");
        // A refused value would say so before the readyok.
        EXPECT_EQ(lines.size(), 1u) << lines[0];
    }
    void TearDown() override
    {
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
    // Every variation and the move played are legal from fen, and exactly
    // one bestmove ends the search.
    void expect_legal_search(const char* fen, const std::vector<std::string>& lines)
    {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(count_starting(lines, "bestmove "), 1);
        ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
        for (const std::string& line : lines) {
            std::vector<std::string> pv = words_after(line, "pv");
            if (starts_with(line, "info") && !pv.empty()) {
                EXPECT_TRUE(all_legal(fen, pv)) << line;
            }
        }
        EXPECT_TRUE(all_legal(fen, {words_of(lines.back())[1]})) << lines.back();
    }
    EngineChild engine;
};

TEST_P(ThreadedUci, VariationsAndTheMoveAreLegal)
{
    send_line(engine, std::string("position fen ") + TACTICAL_FEN);
    send_line(engine, "go movetime 300");
    expect_legal_search(TACTICAL_FEN, read_until(engine, "bestmove", 5000));
}

// The node limit counts every thread's nodes: counting the first thread's
// alone, the threads together would search about as many nodes again for
// every helper.
TEST_P(ThreadedUci, NodeLimitCountsEveryThread)
{
    constexpr long LIMIT = 300000;
    send_line(engine, "position startpos");
    send_line(engine, "go nodes " + std::to_string(LIMIT));
    std::vector<std::string> lines = read_until(engine, "bestmove", 20000);
    ASSERT_GE(lines.size(), 2u);
    const std::string& last = lines[lines.size() - 2];
    EXPECT_GE(number_after(last, "nodes"), LIMIT) << last;
    EXPECT_LT(number_after(last, "nodes"), 2 * LIMIT) << last;
}

// The depth is the first thread's: helpers that search deeper report
// nothing.
TEST_P(ThreadedUci, DepthLimitIsTheDeepestReport)
{
    send_line(engine, "position startpos moves e2e4 e7e5");
    send_line(engine, "go depth 7");
    std::vector<std::string> lines = read_until(engine, "bestmove", 20000);
    expect_legal_search("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", lines);
    long deepest = 0;
    for (const std::string& line : lines)
        deepest = std::max(deepest, number_after(line, "depth"));
    EXPECT_EQ(deepest, 7);
}

TEST_P(ThreadedUci, IsreadyIsAnsweredAndStopGivesOneBestmove)
{
    send_line(engine, std::string("position fen ") + TACTICAL_FEN);
    send_line(engine, "go infinite");
    usleep(200 * 1000);
    auto asked = std::chrono::steady_clock::now();
    send_line(engine, "isready");
    std::vector<std::string> lines = read_until(engine, "readyok", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_LT(ms_since(asked), 500);
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);

    auto stopped = std::chrono::steady_clock::now();
    send_line(engine, "stop");
    std::vector<std::string> after_stop = read_until(engine, "bestmove", 2000);
    EXPECT_LT(ms_since(stopped), 500);
    lines.insert(lines.end(), after_stop.begin(), after_stop.end());
    expect_legal_search(TACTICAL_FEN, lines);

    // Nothing more: no second bestmove before the next readyok.
    send_line(engine, "isready");
    lines = read_until(engine, "readyok", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);
}

// The helpers wait in a pool between searches, which grows and shrinks
// with the thread count: searches started and stopped at once, one after
// another, with the count changed between them, each end with one legal
// bestmove, and none waits for a helper that never woke.
TEST_P(ThreadedUci, SearchesStartAndStopOneAfterAnother)
{
    constexpr int SEARCHES = 60;
    constexpr int SEARCHES_A_COUNT = 10;
    const int counts[] = {GetParam(), 2 * GetParam(), 1, GetParam() + 1};
    send_line(engine, std::string("position fen ") + TACTICAL_FEN);
    for (int i = 0; i < SEARCHES; i++) {
        if (i % SEARCHES_A_COUNT == 0) {
            const int count = counts[(i / SEARCHES_A_COUNT) % 4];
            send_line(engine, "setoption name Threads value " + std::to_string(count));
        }
        send_line(engine, "go infinite");
        send_line(engine, "stop");
        std::vector<std::string> lines = read_until(engine, "bestmove", 5000);
        expect_legal_search(TACTICAL_FEN, lines);
    }
    send_line(engine, "isready");
    std::vector<std::string> lines = read_until(engine, "readyok", 5000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);
}

TEST_P(ThreadedUci, QuitDuringASearchEndsTheEngine)
{
    send_line(engine, "position startpos");
    send_line(engine, "go infinite");
    usleep(100 * 1000);
    // TearDown sends the quit and expects status 0.
}

// The first thread alone runs the passes of several lines and keeps to
// the chosen moves; the helpers search every move on one line and share
// the table.
TEST_P(ThreadedUci, SeveralLinesOfTheChosenMovesAreTheFirstThreads)
{
    const std::set<std::string> chosen = {"e2a6", "d5e6", "e5f7", "g2h3"};
    send_line(engine, "setoption name MultiPV value 3");
    send_line(engine, std::string("position fen ") + TACTICAL_FEN);
    send_line(engine, "go depth 7 searchmoves e2a6 d5e6 e5f7 g2h3");
    std::vector<std::string> lines = read_until(engine, "bestmove", 20000);
    expect_legal_search(TACTICAL_FEN, lines);
    std::vector<std::string> deepest;
    for (const std::string& line : lines)
        if (number_after(line, "depth") == 7 && number_after(line, "multipv") > 0)
            deepest.push_back(line);
    ASSERT_EQ(deepest.size(), 4u);  // three lines, then the best one again
    std::set<std::string> heads;
    for (size_t k = 0; k < 3; k++) {
        EXPECT_EQ(number_after(deepest[k], "multipv"), long(k + 1)) << deepest[k];
        const std::string head = words_after(deepest[k], "pv").at(0);
        EXPECT_EQ(chosen.count(head), 1u) << deepest[k];
        heads.insert(head);
    }
    EXPECT_EQ(heads.size(), 3u);
    EXPECT_EQ(words_after(deepest[3], "pv"), words_after(deepest[0], "pv"));
    EXPECT_EQ("bestmove " + words_after(deepest[0], "pv").at(0), lines.back());
}

// The search output of a level with its seed fixed, its counters of time
// and speed left out.
std::vector<std::string> level_search(EngineChild& engine, const std::string& go)
{
    send_line(engine, "setoption name Skill Level value 0\nsetoption name Skill Seed value 7\nucinewgame");
    send_line(engine, std::string("position fen ") + TACTICAL_FEN + "\n" + go);
    std::vector<std::string> shown;
    for (const std::string& line : read_until(engine, "bestmove", 20000)) {
        std::vector<std::string> words = words_of(line);
        std::string kept;
        for (size_t i = 0; i < words.size(); i++) {
            if (words[i] == "time" || words[i] == "nps") {
                i++;
                continue;
            }
            kept += words[i] + " ";
        }
        shown.push_back(kept);
    }
    return shown;
}

// A level searches alone, whatever the thread count: helpers would spend
// its nodes or take it deeper, and it plays as it does on one thread,
// where its rating was measured.
TEST_P(ThreadedUci, ALevelSearchesAsOnOneThread)
{
    EngineChild alone;
    ASSERT_TRUE(start_engine(alone));
    send_line(alone, "uci");
    ASSERT_FALSE(read_until(alone, "uciok", 5000).empty());
    // The helpers have searched before, at full strength: the level counts
    // none of their nodes.
    send_line(engine, "position startpos\ngo depth 8");
    ASSERT_FALSE(read_until(engine, "bestmove", 20000).empty());
    for (const char* go : {"go depth 30", "go wtime 60000 btime 60000"}) {
        const std::vector<std::string> expected = level_search(alone, go);
        ASSERT_FALSE(expected.empty()) << go;
        EXPECT_TRUE(starts_with(expected.back(), "bestmove ")) << go;
        EXPECT_EQ(level_search(engine, go), expected) << go;
    }
    send_line(alone, "quit");
    EXPECT_EQ(stop_engine(alone), 0);
}

// However soon the node limit comes, the answer is one of the moves the
// search was confined to.
TEST_P(ThreadedUci, ANodeLimitAnswersAChosenMove)
{
    for (const char* nodes : {"0", "1", "2000", "20000"}) {
        send_line(engine, std::string("position startpos\ngo nodes ") + nodes + " searchmoves h2h4 a2a3");
        std::vector<std::string> lines = read_until(engine, "bestmove", 20000);
        ASSERT_FALSE(lines.empty()) << nodes;
        EXPECT_TRUE(lines.back() == "bestmove h2h4" || lines.back() == "bestmove a2a3")
            << nodes << ": " << lines.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadedUci, testing::Values(2, 4, 8));

// Protocol 2: "cores N", a game move, analysis and "quit" while thinking.
class ThreadedXboard2 : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        init_tables();
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "xboard");
        send_line(engine, "protover 2");
        std::vector<std::string> features = read_until(engine, "feature done=1", 5000);
        int smp = 0;
        for (const std::string& line : features)
            smp += line.find(" smp=1 ") != std::string::npos;
        EXPECT_EQ(smp, 1);
        send_line(engine, "cores " + std::to_string(GetParam()));
    }
    void TearDown() override
    {
        if (engine.pid > 0) {
            EXPECT_EQ(stop_engine(engine), 0);
        }
    }
    EngineChild engine;
};

// The first move of a report line's variation, after depth, score, time
// and nodes. The rest may hold moves of an older line, on one thread too.
std::string report_move(const std::string& line)
{
    std::vector<std::string> words = words_of(line);
    return words.size() > 4 ? words[4] : "";
}

TEST_P(ThreadedXboard2, ThinkingAndTheMoveAreLegal)
{
    send_line(engine, "new");
    send_line(engine, "post");
    send_line(engine, "st 1");
    send_line(engine, "usermove e2e4");
    std::vector<std::string> lines = read_until(engine, "move ", 5000);
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(starts_with(lines.back(), "move ")) << lines.back();
    const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    int reports = 0;
    for (const std::string& line : lines) {
        if (!is_report_line(line))
            continue;
        reports++;
        EXPECT_TRUE(all_legal(after_e4, {report_move(line)})) << line;
    }
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(all_legal(after_e4, {lines.back().substr(5)})) << lines.back();
    // The move is out, and nothing follows it but the answer to a ping.
    send_line(engine, "ping 7");
    std::vector<std::string> after = read_until(engine, "pong 7", 2000);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "pong 7");
    EXPECT_EQ(after.size(), 1u) << after[0];
}

TEST_P(ThreadedXboard2, QuitEndsALongSearch)
{
    send_line(engine, "new");
    send_line(engine, "force");
    send_line(engine, "st 100");
    send_line(engine, "go");
    usleep(300 * 1000);
    auto start = std::chrono::steady_clock::now();
    send_line(engine, "quit");
    EXPECT_EQ(count_starting(read_until(engine, "move ", 3000), "move "), 0);
    EXPECT_EQ(stop_engine(engine), 0);
    EXPECT_LE(ms_since(start), 3000);
    engine.pid = -1;
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadedXboard2, testing::Values(2, 4, 8));

class ThreadMemory : public testing::Test {
protected:
    void SetUp() override
    {
        if (UNDER_SANITIZER)
            GTEST_SKIP() << "the memory is the sanitizer's";
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "uci");
        ASSERT_FALSE(read_until(engine, "uciok", 5000).empty());
        // The smallest table, so that what is resident is the threads'.
        send_line(engine, "setoption name Hash value 1");
    }
    void TearDown() override
    {
        if (engine.pid > 0) {
            send_line(engine, "quit");
            EXPECT_EQ(stop_engine(engine), 0);
        }
    }
    void search_on(int threads, const std::string& go)
    {
        send_line(engine, "setoption name Threads value " + std::to_string(threads));
        send_line(engine, "position startpos moves d2d4 d7d5");
        send_line(engine, go);
        std::vector<std::string> lines = read_until(engine, "bestmove", 20000);
        ASSERT_FALSE(lines.empty());
        ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    }
    // The megabytes that rounds of a search on threads, each followed by
    // one on a single thread, leave resident beyond what was before them.
    long resident_growth(int rounds, int threads, const std::string& go)
    {
        const long before = status_mb(engine.pid, "VmRSS:");
        for (int i = 0; i < rounds; i++) {
            search_on(threads, go);
            search_on(1, "go depth 3");
        }
        const long after = status_mb(engine.pid, "VmRSS:");
        EXPECT_GT(before, 0);
        return after - before;
    }
    EngineChild engine;
};

// The most threads the option allows: each thread's own state must stay
// small, whatever the count, and all of it well under 2 GB.
constexpr long MOST_THREADS_MB = 1024;

TEST_F(ThreadMemory, TheMostThreadsFitInLittleMemory)
{
    // By the clock: on few cores the first thread shares them with the
    // other 255, and a depth would take it long to reach.
    search_on(MAX_SEARCH_THREADS, "go movetime 500");
    const long peak = status_mb(engine.pid, "VmHWM:");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, MOST_THREADS_MB);
}

// Helpers wait between searches and keep their caches; a helper that leaves
// when the count drops hands its memory back: searches on many threads,
// one after another, leave no more resident. What the system keeps for
// threads it has seen (stacks) is there after the first few; a helper's
// caches alone, kept, would add 1.4 MB a helper a search.
constexpr long LARGEST_GROWTH_MB = 16;

TEST_F(ThreadMemory, ChangingThreadsLeaksNothing)
{
    constexpr int SETTLING_ROUNDS = 5;
    constexpr int MEASURED_ROUNDS = 25;
    resident_growth(SETTLING_ROUNDS, 8, "go depth 3");
    EXPECT_LT(resident_growth(MEASURED_ROUNDS, 8, "go depth 3"), LARGEST_GROWTH_MB);
}

// What 63 helpers searched with is handed back when the count falls to
// one: the engine holds about what it held before it had them, whatever
// the rounds. Each helper's caches take 1.4 MB once it has searched.
constexpr long LARGEST_KEPT_AFTER_HELPERS_MB = 24;

TEST_F(ThreadMemory, HelpersHandTheirMemoryBackWhenTheirCountDrops)
{
    constexpr int ROUNDS = 3;
    search_on(1, "go depth 3");
    // By the clock, as above.
    EXPECT_LT(resident_growth(ROUNDS, 64, "go movetime 300"), LARGEST_KEPT_AFTER_HELPERS_MB);
}

}  // namespace
