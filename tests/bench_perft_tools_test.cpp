// The developer tools as their users run them.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

// Standard output only; the tools' messages go to standard error.
EngineRun run_tool(const std::string& command) { return run_command(command + " 2>/dev/null"); }

const std::string PERFT = OSTREL_PERFT;
const std::string BENCH = OSTREL_BENCH;
const std::string KIWIPETE = "'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'";

TEST(PerftTool, CountsAndDivides)
{
    EngineRun run = run_tool(PERFT + " " + KIWIPETE + " 3");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output.rfind("nodes 97862\ntime ", 0), 0u) << run.output;

    run = run_tool(PERFT + " " + KIWIPETE + " 2 --divide");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.output.find("\ne1g1 43\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nnodes 2039\n"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 48 + 3);
}

// Kings on g1 and g8, rooks on b and h: Debian's stockfish counts 479
// leaves at depth 2 and 237166 at depth 4, 22 below the h-side castling.
TEST(PerftTool, CountsChess960WithTheKingTakingItsRook)
{
    const std::string kings_on_g = "'1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1'";
    EngineRun run = run_tool(PERFT + " " + kings_on_g + " 4 --chess960");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output.rfind("nodes 237166\ntime ", 0), 0u) << run.output;
    run = run_tool(PERFT + " " + kings_on_g + " 2 --chess960 --divide");
    EXPECT_NE(run.output.find("\ng1h1 22\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nnodes 479\n"), std::string::npos) << run.output;
}

TEST(PerftTool, RefusesWhatItCannotCount)
{
    const char* arguments[] = {
        "",
        "'8/8/8/8/8/8/8/K6k w - - 0 1'",
        "'8/8/8/8/8/8/8/K6k w - - 0 1' x",
        "'8/8/8/8/8/8/8/K6k w - - 0 1' -1",
        "'8/8/8/8/8/8/8/K6k w - - 0 1' 100",
        "'8/8/8/8/8/8/8/K6k w - - 0 1' 2 --sideways",
        "'8/8/8/8/8/8/8/K6k w - - 0 1' 2 --divide --chess960 --divide",
        "'4k3/8/8/8/8/8/8/R6K w Q - 0 1' 2",      // a castling right without its king and rook
        "'4k3/8/8/3pP3/8/8/8/4K3 w - e6 0 1' 2",  // no pawn behind the en-passant square
        "'4k2R/8/8/8/8/8/8/4K3 w - - 0 1' 2",     // the side not to move is in check
        "'8/8/8/8/8/8/8/7k w - - 0 1' 2",         // no white king
    };
    for (const char* args : arguments) {
        EngineRun run = run_tool(PERFT + " " + args);
        EXPECT_EQ(run.exit_status, 2) << args;
        EXPECT_EQ(run.output, "") << args;
    }
}

// Everything but the time fields: the centiseconds of each report line and
// the "time" and "nps" lines.
std::string without_times(const std::string& output)
{
    static const std::regex report_time(R"(^(.{2}  .{6} ).{8})", std::regex::multiline);
    std::string text = std::regex_replace(output, report_time, "$1--------");
    static const std::regex totals(R"(\n(time|nps) [^\n]*)");
    return std::regex_replace(text, totals, "");
}

TEST(BenchTool, ReadsAFileAndRepeatsItselfExactly)
{
    const char* path = "/tmp/ostrel-bench-test.fen";
    std::ofstream(path) << "# two positions\n\n"
                           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n"
                           "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\n";
    EngineRun first = run_tool(BENCH + " 4 " + path);
    EngineRun second = run_tool(BENCH + " 4 " + path);
    std::remove(path);
    EXPECT_EQ(first.exit_status, 0);
    EXPECT_EQ(without_times(first.output), without_times(second.output));
    std::smatch totals;
    ASSERT_TRUE(std::regex_search(first.output, totals,
                                  std::regex(R"(\ntotal nodes (\d+)\ntime \d+ ms\nnps \d+\n$)")))
        << first.output;
    // The total is the sum of the positions' counts.
    std::regex per_position(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]? nodes (\d+)\n)");
    unsigned long long sum = 0;
    int positions = 0;
    for (std::sregex_iterator it(first.output.begin(), first.output.end(), per_position), end; it != end;
         ++it) {
        sum += std::stoull((*it)[1]);
        positions++;
    }
    EXPECT_EQ(positions, 2);
    EXPECT_EQ(std::to_string(sum), totals[1].str());
}

TEST(BenchTool, RefusesBadArgumentsAndPositions)
{
    const char* path = "/tmp/ostrel-bench-bad.fen";
    std::ofstream(path) << "R6K w Q\n";
    EXPECT_EQ(run_tool(BENCH + " 0").exit_status, 2);
    EXPECT_EQ(run_tool(BENCH + " 3x").exit_status, 2);
    EXPECT_EQ(run_tool(BENCH + " 3 /nonexistent/file").exit_status, 1);
    EXPECT_EQ(run_tool(BENCH + " 3 " + path).exit_status, 1);
    std::remove(path);
}

}  // namespace
