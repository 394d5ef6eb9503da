// The table's memory as the system sees it: only the table of the chosen
// size is resident, and a size the system refuses leaves the old table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_output.h"
#include "engine_process.h"

namespace {

// What the engine holds beside its table: code, stacks, buffers.
constexpr long LARGEST_BASE_MB = 24;
constexpr int ANSWER_MS = 20000;

long resident_mb(int pid) { return status_mb(pid, "VmRSS:"); }

bool wait_for(EngineChild& engine, const std::string& wanted)
{
    std::string line;
    while (read_line(engine, line, ANSWER_MS))
        if (line == wanted)
            return true;
    return false;
}

void send_all(EngineChild& engine, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        send_line(engine, line);
}

// A line that begins with prefix, within the answer time.
bool wait_for_start(EngineChild& engine, const std::string& prefix)
{
    std::string line;
    while (read_line(engine, line, ANSWER_MS))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// A table that a search has used is cleared by touching every page of it:
// the whole table is then resident, and nothing beside it may be.
TEST(HashMemory, OnlyTheChosenTableIsResident)
{
    if (UNDER_SANITIZER)
        GTEST_SKIP() << "resident memory is the sanitizer's";
    const struct {
        long megabytes;
        std::vector<std::string> search;  // up to the answer to the move
        std::string move_answer;
        std::vector<std::string> clear;
        std::string answer;
    } cases[] = {
        {1,
         {"uci", "setoption name Hash value 1", "position startpos", "go depth 1"},
         "bestmove ",
         {"setoption name Clear Hash", "isready"},
         "readyok"},
        {64,
         {"uci", "position startpos", "go depth 1"},
         "bestmove ",
         {"setoption name Clear Hash", "isready"},
         "readyok"},
        {256,
         {"uci", "setoption name Hash value 256", "position startpos", "go depth 1"},
         "bestmove ",
         {"setoption name Clear Hash", "isready"},
         "readyok"},
        {1, {"xboard", "protover 2", "memory 1", "new", "sd 1", "go"}, "move ", {"new", "ping 1"}, "pong 1"},
    };
    for (const auto& c : cases) {
        EngineChild engine;
        ASSERT_TRUE(start_engine(engine));
        send_all(engine, c.search);
        ASSERT_TRUE(wait_for_start(engine, c.move_answer)) << c.search[1];
        send_all(engine, c.clear);
        ASSERT_TRUE(wait_for(engine, c.answer)) << c.search[1];
        const long resident = resident_mb(engine.pid);
        EXPECT_GE(resident, c.megabytes) << c.search[1];
        EXPECT_LT(resident, c.megabytes + LARGEST_BASE_MB) << c.search[1];
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
}

// No page of a table is touched before a search uses it: the table the
// engine starts with is given up unused when the GUI sets its own size
// first, and clearing an unused table leaves it as it is. Only the peak
// tells: the default table touched and handed back leaves nothing resident.
TEST(HashMemory, AnUnusedTableIsNeverResident)
{
    if (UNDER_SANITIZER)
        GTEST_SKIP() << "resident memory is the sanitizer's";
    constexpr long DEFAULT_MB = 64;
    const struct {
        long peak_below_mb;
        std::vector<std::string> lines;
        std::string answer;
    } cases[] = {
        {1 + LARGEST_BASE_MB, {"uci", "setoption name Hash value 1", "isready"}, "readyok"},
        {1 + LARGEST_BASE_MB,
         {"uci", "ucinewgame", "setoption name Clear Hash", "setoption name Hash value 1", "isready"},
         "readyok"},
        {1 + LARGEST_BASE_MB, {"xboard", "protover 2", "new", "memory 1", "ping 1"}, "pong 1"},
        {DEFAULT_MB, {"uci", "setoption name Hash value 256", "ucinewgame", "isready"}, "readyok"},
    };
    for (const auto& c : cases) {
        EngineChild engine;
        ASSERT_TRUE(start_engine(engine));
        send_all(engine, c.lines);
        ASSERT_TRUE(wait_for(engine, c.answer)) << c.lines[1];
        const long peak = status_mb(engine.pid, "VmHWM:");
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, c.peak_below_mb) << c.lines[1] << " ... " << c.lines.back();
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
}

// The node count of the last line a search reported, in either protocol.
std::string last_node_count(const std::string& output)
{
    std::string nodes;
    for (const std::string& line : lines_of(output)) {
        if (is_report_line(line)) {
            nodes = std::to_string(std::stoull(line.substr(20, 12)));
            continue;
        }
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            if (word == "nodes" && (words >> word))
                nodes = word;
    }
    return nodes;
}

EngineRun run_limited(const std::string& input)
{
    // 2.5 GiB of address space: the default table and far more fit, 4 GiB
    // does not.
    return run_command("printf '" + input + "' | (ulimit -v 2621440 && exec timeout 60 " OSTREL_BINARY ")");
}

// Hash goes far beyond a gigabyte, so a size the system cannot give is a
// size the engine must refuse: with a message, and with the old table kept,
// so that the search counts the nodes it counts at the default size.
TEST(HashMemory, SizeThatCannotBeHadIsRefused)
{
    if (UNDER_SANITIZER)
        GTEST_SKIP() << "a sanitizer needs more address space than the limit";
    const struct {
        const char* opening;
        const char* asked;
        const char* search;
        const char* refusal;
    } cases[] = {
        {"uci\\n", "setoption name Hash value 4096\\n", "position startpos\\ngo depth 6\\n",
         "info string refused Hash 4096: the memory cannot be had; the table keeps its size"},
        {"xboard\\nprotover 2\\n", "memory 4096\\n", "new\\nforce\\nsd 6\\ngo\\n",
         "Error (out of memory): memory 4096"},
    };
    for (const auto& c : cases) {
        const EngineRun plain = run_limited(std::string(c.opening) + c.search);
        const EngineRun refused = run_limited(std::string(c.opening) + c.asked + c.search);
        EXPECT_EQ(refused.exit_status, 0);
        EXPECT_NE(refused.output.find(std::string(c.refusal) + "\n"), std::string::npos) << refused.output;
        ASSERT_FALSE(last_node_count(plain.output).empty()) << plain.output;
        EXPECT_EQ(last_node_count(refused.output), last_node_count(plain.output));
    }
}

}  // namespace
