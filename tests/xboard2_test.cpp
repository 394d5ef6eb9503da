// Protocol 2 as a GUI speaks it, through the real binary: what the engine
// answers to each script, and how it behaves while it thinks.
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/session.h"
#include "engine_output.h"
#include "engine_process.h"
#include "position/position.h"
#include "reachable_fens.h"

namespace {

const std::string HANDSHAKE = "xboard\nprotover 2\n";
const std::vector<std::string> FEATURES = {
    "Ostrel Ver. 0.172 QZ ",
    "feature myname=\"Ostrel 0.172 QZ\" ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 sigterm=0 "
    "reuse=1 "
    "analyze=1 colors=0 playother=1 memory=1 san=0 nps=0 smp=0 pause=0 ics=0 name=0 variants=\"normal\"",
    "feature option=\"Move Overhead -spin " + std::to_string(DEFAULT_MOVE_OVERHEAD_MS) + " 0 5000\"",
    "feature done=1",
};

// Everything the engine wrote after its features but its report lines.
std::vector<std::string> answers_to(const std::string& script, std::vector<std::string>* reports = nullptr)
{
    EngineRun run = run_engine_with(HANDSHAKE + script);
    EXPECT_EQ(run.exit_status, 0) << script;
    std::vector<std::string> lines = lines_of(run.output);
    EXPECT_GE(lines.size(), FEATURES.size());
    for (size_t i = 0; i < FEATURES.size() && i < lines.size(); i++)
        EXPECT_EQ(lines[i], FEATURES[i]);
    std::vector<std::string> answers;
    for (size_t i = FEATURES.size(); i < lines.size(); i++) {
        if (!is_report_line(lines[i]))
            answers.push_back(lines[i]);
        else if (reports)
            reports->push_back(lines[i]);
    }
    return answers;
}

// A line expected as "move *" stands for any line that begins "move ": the
// move itself is checked elsewhere.
bool answers_match(const std::vector<std::string>& answers, const std::vector<std::string>& expected)
{
    if (answers.size() != expected.size())
        return false;
    for (size_t i = 0; i < answers.size(); i++) {
        const std::string& e = expected[i];
        const bool any_tail = !e.empty() && e.back() == '*';
        if (any_tail ? answers[i].rfind(e.substr(0, e.size() - 1), 0) != 0 : answers[i] != e)
            return false;
    }
    return true;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> moves_in(const std::vector<std::string>& answers)
{
    std::vector<std::string> moves;
    for (const std::string& line : answers)
        if (line.rfind("move ", 0) == 0)
            moves.push_back(line.substr(5));
    return moves;
}

struct Transcript {
    const char* name;
    std::string script;
    std::vector<std::string> answers;
};

// White mates at once with a1a8.
const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

TEST(Xboard2, Transcripts)
{
    const Transcript cases[] = {
        {"negotiation alone", "", {}},
        {"the features again on a second protover", "protover 2\n", {FEATURES.begin() + 1, FEATURES.end()}},
        {"ping is answered in order", "ping 1\nnew\nping 2\nforce\nping 3\n", {"pong 1", "pong 2", "pong 3"}},
        {"pong after the move", "new\nsd 3\nusermove e2e4\nping 7\n", {"move *", "pong 7"}},
        {"bare moves and usermove alike",
         "new\nforce\ne2e4\nusermove e7e5\nsd 2\ngo\nping 1\n",
         {"move *", "pong 1"}},
        {"setboard, then the engine mates",
         std::string("setboard ") + MATE_IN_ONE + "\nsd 3\ngo\n",
         {"move a1a8"}},
        {"setboard refused: moves are illegal until new",
         "setboard 8/8/8/8/8/8/8/8 w - - 0 1\ne2e4\nusermove e2e4\ngo\nping 1\nnew\nforce\ne2e4\nping 2\n",
         {"tellusererror Illegal position", "Illegal move: e2e4", "Illegal move: e2e4", "pong 1", "pong 2"}},
        {"setboard of unreadable text refused",
         "setboard nonsense\ne2e4\n",
         {"tellusererror Illegal position", "Illegal move: e2e4"}},
        {"a setboard after a refused one is taken",
         std::string("setboard 8/8/k7/8/8/8/8/8 w - - 0 1\nsetboard ") + MATE_IN_ONE + "\nsd 3\ngo\n",
         {"tellusererror Illegal position", "move a1a8"}},
        {"refused setboard keeps the old position",
         "new\nforce\ne2e4\nsetboard 8/8/8/8/8/8/8/8 b - - 0 1\nnew\nforce\ne2e4\nundo\nundo\n",
         {"tellusererror Illegal position", "Error (command not legal now): undo"}},
        {"undo past the start",
         "new\nforce\ne2e4\nundo\nundo\ne2e4\n",
         {"Error (command not legal now): undo"}},
        {"remove takes two moves back",
         "new\nforce\ne2e4\ne7e5\nremove\ne2e4\ne7e5\nremove\nremove\n",
         {"Error (command not legal now): remove"}},
        {"a move after undo", "new\nforce\ne2e4\nundo\ne2e4\ne2e4\n", {"Illegal move: e2e4"}},
        {"result: the engine plays neither side",
         "new\nsd 2\ne2e4\nping 7\nresult 1-0\nd2d4\nping 8\n",
         {"move *", "pong 7", "pong 8"}},
        {"playother: the engine answers the next move", "new\nforce\nsd 2\nplayother\ne2e4\n", {"move *"}},
        {"memory and the option",
         "memory 16\nmemory 1\noption Move Overhead=100\nnew\nsd 2\ne2e4\n",
         {"move *"}},
        {"bad memory",
         "memory 0\nmemory many\nmemory 99999999999\n",
         {"Error (invalid argument): memory 0", "Error (invalid argument): memory many",
          "Error (invalid argument): memory 99999999999"}},
        {"bad options",
         "option Move Overhead=6000\noption Move Overhead\noption Hash=4\n",
         {"Error (invalid argument): option Move Overhead=6000",
          "Error (invalid argument): option Move Overhead", "Error (unknown option): option Hash=4"}},
        {"bad text",
         "foo\nnewgame\ne2e5\ne9e4\nusermove\nusermove e2e4x\nE2E4\nsd x\nsd 0\nst -1\nlevel 40\ntime x\n",
         {"Error (unknown command): foo", "Error (unknown command): newgame", "Illegal move: e2e5",
          "Error (unknown command): e9e4", "Illegal move: ", "Illegal move: e2e4x",
          "Error (unknown command): E2E4", "Error (invalid argument): sd x", "Error (invalid argument): sd 0",
          "Error (invalid argument): st -1", "Error (invalid argument): level 40",
          "Error (invalid argument): time x"}},
        {"control characters are not echoed",
         std::string("x\x01y\x7fz\r\n"),
         {"Error (unknown command): x?y?z"}},
        {"commands that need no answer",
         "accepted ping\nrejected san\nrandom\ncomputer\nname someone\nrating 2000 1500\nics -\nhint\nbk\n"
         "hard\neasy\ndraw\n?\npost\nnopost\nvariant normal\notim 100\ntime 100\nlevel 40 5 0\nlevel 0 0:30 "
         "2\nlevel 40 1:30+5 0.5\n.\nexit\n",
         {}},
    };
    for (const Transcript& t : cases) {
        std::vector<std::string> answers = answers_to(t.script);
        EXPECT_TRUE(answers_match(answers, t.answers)) << t.name << ":\n" << joined(answers);
    }
}

TEST(Xboard2, RemoveGivesTheEngineAMoveInTheRightPosition)
{
    init_tables();
    // 1.e4 e5, take both back, 1.d4: the answer must be legal after 1.d4.
    std::vector<std::string> answers = answers_to("new\nsd 3\ne2e4\nremove\nd2d4\nping 1\n");
    ASSERT_TRUE(answers_match(answers, {"move *", "move *", "pong 1"})) << joined(answers);
    std::vector<std::string> moves = moves_in(answers);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", moves[0]}));
    EXPECT_TRUE(all_legal(START_FEN, {"d2d4", moves[1]}));
}

TEST(Xboard2, DepthLimitIsTheDeepestReport)
{
    std::vector<std::string> reports;
    answers_to("new\nforce\nsd 4\ngo\n", &reports);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().substr(0, 2), " 4");
    // "new" lifts the limit: with a second to spend the start position
    // goes deeper than 4.
    reports.clear();
    answers_to("new\nforce\nsd 4\nnew\nforce\nst 1\ngo\n", &reports);
    ASSERT_FALSE(reports.empty());
    EXPECT_GT(std::stoi(reports.back().substr(0, 2)), 4);
}

TEST(Xboard2, NopostSilencesTheReports)
{
    std::vector<std::string> reports;
    std::vector<std::string> answers = answers_to("new\nforce\nnopost\nsd 3\ngo\n", &reports);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(answers_match(answers, {"move *"})) << joined(answers);
}

// The table's rows keep moves of older lines past the end of a new one: a
// report shows none of them. In each of these searches the table's line
// runs on into a move of the wrong side or of a piece that is not there.
TEST(Xboard2, ReportsShowOnlyMovesThatStand)
{
    const struct {
        const char* fen;
        int depth;
    } cases[] = {
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 9},
        {"8/8/3k4/8/2QK4/8/8/8 w - - 0 1", 7},
        {"8/P7/8/8/8/8/6k1/4K3 w - - 0 1", 7},
    };
    init_tables();
    for (const auto& c : cases) {
        std::vector<std::string> reports;
        answers_to(std::string("setboard ") + c.fen + "\nforce\nsd " + std::to_string(c.depth) + "\ngo\n",
                   &reports);
        ASSERT_FALSE(reports.empty()) << c.fen;
        for (const std::string& report : reports) {
            std::vector<std::string> moves;
            std::istringstream words(report.substr(33));
            for (std::string word; words >> word;)
                moves.push_back(word);
            EXPECT_FALSE(moves.empty()) << report;
            EXPECT_TRUE(all_legal(c.fen, moves)) << c.fen << ": " << report;
        }
    }
    set_fen(START_FEN);
}

// The same search with the default table and with "memory 64" asked for:
// the same lines, node for node.
// The positions no game can reach, through setboard: refused positions get the
// error, and an en-passant square no pawn can have made is dropped without
// a word.
TEST(Xboard2, PositionsNoGameCanReachAreRefusedOrMended)
{
    for (const ReachableFen& c : REACHABLE_FENS) {
        std::string script = std::string("force\nsetboard ") + c.fen + "\n";
        if (c.en_passant)
            script += std::string("usermove ") + c.en_passant + "\n";
        std::vector<std::string> expected;
        if (!c.taken)
            expected.push_back("tellusererror Illegal position");
        if (c.en_passant && c.ep_dropped)
            expected.push_back(std::string("Illegal move: ") + c.en_passant);
        expected.push_back("pong 1");
        EXPECT_EQ(answers_to(script + "ping 1\n"), expected) << c.name;
    }
}

// After "new" the engine searches as a fresh one does, whatever the
// searches before it left behind.
TEST(Xboard2, NewGameSearchesAsAFreshEngine)
{
    const std::string earlier = "new\nforce\nsd 8\ngo\n";
    std::vector<std::string> fresh, earlier_alone, renewed;
    answers_to("new\nforce\nsd 6\ngo\n", &fresh);
    answers_to(earlier, &earlier_alone);
    answers_to(earlier + "new\nforce\nsd 6\ngo\n", &renewed);
    ASSERT_FALSE(fresh.empty());
    ASSERT_GT(renewed.size(), earlier_alone.size());
    renewed.erase(renewed.begin(), renewed.begin() + long(earlier_alone.size()));
    auto without_time = [](std::vector<std::string> lines) {
        for (std::string& line : lines)
            line.replace(15, 9, "");
        return lines;
    };
    EXPECT_EQ(without_time(renewed), without_time(fresh));
}

TEST(Xboard2, MemoryOfTheDefaultSizeChangesNoNodeCount)
{
    std::vector<std::string> plain, asked;
    answers_to("new\nforce\nsd 6\ngo\n", &plain);
    answers_to("memory 64\nnew\nforce\nsd 6\ngo\n", &asked);
    auto without_time = [](std::vector<std::string> lines) {
        for (std::string& line : lines)
            line.replace(15, 9, "");
        return lines;
    };
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(without_time(plain), without_time(asked));
}

long elapsed_ms_since(std::chrono::steady_clock::time_point start)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

// Reads lines until one starts with prefix; the lines before it are kept.
bool wait_for(EngineChild& engine, const std::string& prefix, int timeout_ms,
              std::vector<std::string>* seen = nullptr)
{
    for (std::string line; read_line(engine, line, timeout_ms);) {
        if (line.rfind(prefix, 0) == 0)
            return true;
        if (seen)
            seen->push_back(line);
    }
    return false;
}

struct Engine2 : testing::Test {
    EngineChild engine;
    void SetUp() override
    {
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "xboard");
        send_line(engine, "protover 2");
        ASSERT_TRUE(wait_for(engine, "feature done=1", 5000));
    }
    // A sanitizer's report ends the engine with a status of its own.
    void TearDown() override
    {
        if (engine.pid > 0) {
            EXPECT_EQ(stop_engine(engine), 0);
        }
    }
};

TEST_F(Engine2, FixedTimeIsKept)
{
    send_line(engine, "new");
    send_line(engine, "st 1");
    auto start = std::chrono::steady_clock::now();
    send_line(engine, "usermove e2e4");
    ASSERT_TRUE(wait_for(engine, "move ", 5000));
    EXPECT_LE(elapsed_ms_since(start), 1000 + 150);
}

// A search of a hundred seconds a move, well under way.
void start_long_search(EngineChild& engine)
{
    send_line(engine, "new");
    send_line(engine, "force");
    send_line(engine, "st 100");
    send_line(engine, "go");
    ASSERT_TRUE(wait_for(engine, " 5 ", 20000));
}

TEST_F(Engine2, MoveNowEndsALongSearch)
{
    start_long_search(engine);
    auto start = std::chrono::steady_clock::now();
    send_line(engine, "?");
    send_line(engine, "ping 4");
    std::vector<std::string> before;
    ASSERT_TRUE(wait_for(engine, "move ", 5000, &before));
    // A hundred seconds were left; a slow build may take a moment.
    EXPECT_LE(elapsed_ms_since(start), 3000);
    ASSERT_TRUE(wait_for(engine, "pong 4", 2000));
}

// A "?" sent in a burst moves now in the search it follows, not in one
// before it. The first search, by depth, lasts long enough for the burst
// to be queued behind it; the two after it have a minute each, which only
// their own "?" cuts short.
TEST_F(Engine2, EachMoveNowEndsTheSearchItFollows)
{
    auto start = std::chrono::steady_clock::now();
    send_line(engine, "new\nforce\nsd 9\ngo\nsd 99\nst 60\ngo\n?\ngo\n?\nping 5");
    std::vector<std::string> seen;
    ASSERT_TRUE(wait_for(engine, "pong 5", 20000, &seen));
    EXPECT_LE(elapsed_ms_since(start), 10000);
    std::vector<std::string> moves;
    bool first_search_deep = false;
    for (const std::string& line : seen) {
        if (line.rfind("move ", 0) == 0)
            moves.push_back(line);
        else if (moves.empty() && line.rfind(" 9 ", 0) == 0)
            first_search_deep = true;
    }
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_TRUE(first_search_deep);
}

TEST_F(Engine2, QuitEndsALongSearch)
{
    start_long_search(engine);
    auto start = std::chrono::steady_clock::now();
    send_line(engine, "quit");
    // The search's move is not played: the GUI is going.
    EXPECT_FALSE(wait_for(engine, "move ", 3000));
    EXPECT_EQ(stop_engine(engine), 0);
    EXPECT_LE(elapsed_ms_since(start), 3000);
    engine.pid = -1;
}

// A move on the game's clock, a minute of it: the GUI that keeps that clock
// is gone once the input ends, whether it ends before the search begins or
// while it runs, and the engine leaves at once without the move.
const char* MOVE_ON_THE_CLOCK = "new\nlevel 0 60 0\ntime 360000\notim 360000\nusermove e2e4\n";
// A slow build may take a moment; the search would take a minute.
constexpr long LEAVING_MS = 3000;

TEST(Xboard2, EndOfInputEndsAMoveOnTheClock)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(answers_to(MOVE_ON_THE_CLOCK).empty());
    EXPECT_LE(elapsed_ms_since(start), LEAVING_MS);
}

TEST_F(Engine2, EndOfInputDuringAMoveOnTheClockLeavesAtOnce)
{
    std::istringstream lines(MOVE_ON_THE_CLOCK);
    for (std::string line; std::getline(lines, line);)
        send_line(engine, line);
    ASSERT_TRUE(wait_for(engine, " 5 ", 20000));
    auto start = std::chrono::steady_clock::now();
    close(engine.to_engine);
    engine.to_engine = -1;
    EXPECT_FALSE(wait_for(engine, "move ", LEAVING_MS));
    EXPECT_EQ(stop_engine(engine), 0);
    EXPECT_LE(elapsed_ms_since(start), LEAVING_MS);
    engine.pid = -1;
}

// The first move of a report line's variation.
std::string first_pv_move(const std::string& report) { return report.substr(33, report.find(' ', 33) - 33); }

TEST_F(Engine2, AnalysisFollowsMovesAndUndoUntilExit)
{
    init_tables();
    send_line(engine, "new");
    send_line(engine, "post");
    send_line(engine, "analyze");
    std::vector<std::string> seen;
    ASSERT_TRUE(wait_for(engine, " 6 ", 20000, &seen));
    send_line(engine, ".");
    ASSERT_TRUE(wait_for(engine, "stat01: ", 5000, &seen));

    send_line(engine, "e2e4");
    // The analysis starts again from depth 1.
    ASSERT_TRUE(wait_for(engine, " 1 ", 20000));
    seen.clear();
    ASSERT_TRUE(wait_for(engine, " 6 ", 20000, &seen));
    ASSERT_FALSE(seen.empty());
    // Now black's moves lead the lines.
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", first_pv_move(seen.back())})) << seen.back();

    send_line(engine, "undo");
    ASSERT_TRUE(wait_for(engine, " 1 ", 20000));
    seen.clear();
    ASSERT_TRUE(wait_for(engine, " 6 ", 20000, &seen));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(all_legal(START_FEN, {first_pv_move(seen.back())})) << seen.back();

    send_line(engine, "exit");
    send_line(engine, "ping 5");
    seen.clear();
    ASSERT_TRUE(wait_for(engine, "pong 5", 5000, &seen));
    std::string line;
    EXPECT_FALSE(read_line(engine, line, 500)) << line;
    for (const std::string& l : seen)
        EXPECT_NE(l.rfind("move ", 0), 0u) << l;
}

// The depth and nodes of a report line.
int depth_of(const std::string& report) { return std::stoi(report.substr(0, 2)); }
unsigned long long nodes_of(const std::string& report) { return std::stoull(report.substr(20, 12)); }

TEST_F(Engine2, StatusDoesNotStopTheAnalysis)
{
    send_line(engine, "new");
    send_line(engine, "analyze");
    std::vector<std::string> seen;
    ASSERT_TRUE(wait_for(engine, " 3 ", 20000, &seen));
    for (int i = 0; i < 5; i++) {
        send_line(engine, ".");
        ASSERT_TRUE(wait_for(engine, "stat01: ", 5000, &seen));
    }
    ASSERT_TRUE(wait_for(engine, " 9 ", 30000, &seen));
    send_line(engine, "exit");
    // One analysis from start to end: its depths and node counts never go
    // back, as they would if a "." had started it again.
    int depth = 0;
    unsigned long long nodes = 0;
    for (const std::string& line : seen) {
        if (!is_report_line(line))
            continue;
        EXPECT_GE(depth_of(line), depth) << line;
        EXPECT_GE(nodes_of(line), nodes) << line;
        depth = depth_of(line);
        nodes = nodes_of(line);
    }
}

}  // namespace

namespace {

// The deepest report line of a run's output.
int deepest_report(const std::string& output)
{
    int deepest = 0;
    for (const std::string& line : lines_of(output))
        if (is_report_line(line) && std::stoi(line.substr(0, 2)) > deepest)
            deepest = std::stoi(line.substr(0, 2));
    return deepest;
}

// Protocol 1 obeys "st" and "sd" as well: GNOME Chess sets its levels with
// them, and sends nothing else about time.
TEST(Protocol1Limits, GnomeChessLevels)
{
    const struct {
        const char* name;
        std::string script;
        int deepest;
    } cases[] = {
        {"easy", "xboard\nrandom\nst 1\nsd 2\nforce\ne2e4\ngo\n", 2},
        {"depth alone, no clock", "xboard\nrandom\nsd 5\nforce\ne2e4\ngo\n", 5},
        {"new lifts the depth", "sd 2\nnew\nst 1\ne2e4\n", 0},
    };
    for (const auto& c : cases) {
        EngineRun run = run_engine_with(c.script);
        EXPECT_EQ(run.exit_status, 0) << c.name;
        if (c.deepest > 0)
            EXPECT_EQ(deepest_report(run.output), c.deepest) << c.name;
        else
            EXPECT_GT(deepest_report(run.output), 2) << c.name;
        EXPECT_NE(run.output.find("\nmove "), std::string::npos) << c.name;
    }
}

TEST(Protocol1Limits, FixedTimeIsKept)
{
    auto start = std::chrono::steady_clock::now();
    EngineRun run = run_engine_with("new\nst 1\ne2e4\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.output.find("\nmove "), std::string::npos);
    EXPECT_LE(elapsed_ms_since(start), 1000 + 300);
    // A second's worth of search goes deeper than no clock at all would.
    EXPECT_GT(deepest_report(run.output), 4);
}

}  // namespace
