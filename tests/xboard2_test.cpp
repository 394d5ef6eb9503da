// Protocol 2 as a GUI speaks it, through the real binary: what the engine
// answers to each script, and how it behaves while it thinks.
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/output.h"
#include "driver/session.h"
#include "driver/strength.h"
#include "engine_output.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "reachable_fens.h"

namespace {

const std::string HANDSHAKE = "xboard\nprotover 2\n";
const std::vector<std::string> FEATURES = {
    "Ostrel Ver. 0.172 QZ ",
    "feature myname=\"Ostrel 0.172 QZ\" ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 sigterm=0 "
    "reuse=1 "
    "analyze=1 colors=0 playother=1 memory=1 san=0 nps=0 smp=1 pause=0 ics=0 name=0 "
    "variants=\"normal,fischerandom\" "
    "exclude=1",
    "feature option=\"Move Overhead -spin " + std::to_string(DEFAULT_MOVE_OVERHEAD_MS) + " 0 5000\"",
    "feature option=\"MultiPV -spin 1 1 256\"",
    "feature option=\"Skill Level -spin 20 0 20\"",
    "feature option=\"UCI_LimitStrength -check 0\"",
    "feature option=\"UCI_Elo -spin " + std::to_string(FULL_STRENGTH_RATING) + " " +
        std::to_string(WEAKEST_RATING) + " " + std::to_string(HIGHEST_RATING) + "\"",
    "feature option=\"Skill Seed -spin 0 0 2147483647\"",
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
         {"tellusererror Illegal position", "Illegal move: e2e4", "Illegal move: e2e4",
          "Error (command not legal now): go", "pong 1", "pong 2"}},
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
        {"cores: more than the engine has is its most", "cores 4\ncores 1000\nnew\nsd 2\ne2e4\n", {"move *"}},
        {"bad cores",
         "cores 0\ncores many\n",
         {"Error (invalid argument): cores 0", "Error (invalid argument): cores many"}},
        {"bad options",
         "option Move Overhead=6000\noption Move Overhead\noption Hash=4\n",
         {"Error (invalid argument): option Move Overhead=6000",
          "Error (invalid argument): option Move Overhead", "Error (unknown option): option Hash=4"}},
        {"bad levels",
         "option Skill Level=21\noption Skill Level=-1\noption UCI_LimitStrength=2\noption UCI_Elo=99999\n",
         {"Error (invalid argument): option Skill Level=21",
          "Error (invalid argument): option Skill Level=-1",
          "Error (invalid argument): option UCI_LimitStrength=2",
          "Error (invalid argument): option UCI_Elo=99999"}},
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
    EXPECT_LE(ms_since(start), 1000 + 150);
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
    EXPECT_LE(ms_since(start), 3000);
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
    EXPECT_LE(ms_since(start), 10000);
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
    EXPECT_LE(ms_since(start), 3000);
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
    EXPECT_LE(ms_since(start), LEAVING_MS);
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
    EXPECT_LE(ms_since(start), LEAVING_MS);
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

// The first moves of the lines of one depth of the analysis that begins
// after "pong N": read up to the first line of the next depth.
std::vector<std::string> heads_at_depth(EngineChild& engine, int pong, int depth)
{
    std::vector<std::string> heads;
    EXPECT_TRUE(wait_for(engine, "pong " + std::to_string(pong), 20000));
    for (std::string line; read_line(engine, line, 20000);) {
        if (!is_report_line(line) || depth_of(line) < depth)
            continue;
        if (depth_of(line) > depth)
            break;
        heads.push_back(first_pv_move(line));
    }
    return heads;
}

struct Exclusion {
    std::string lines;  // sent before the ping
    std::set<std::string> left_out;
    size_t shown;  // lines at the depth
};

// With MultiPV above the moves there are, each depth shows every move not
// excluded, each once; a move, an undo or a new position brings them all
// back, and with every move excluded all are shown.
TEST_F(Engine2, AnalysisShowsALineForEachMoveNotExcluded)
{
    constexpr int DEPTH = 3;
    const Exclusion steps[] = {
        {"", {}, 20},
        {"exclude d2d4\nexclude g1f3", {"d2d4", "g1f3"}, 18},
        {"include g1f3", {"d2d4"}, 19},
        {"exclude all\ninclude e2e4\ninclude b1c3", {}, 2},
        {"include all", {}, 20},
        {"exclude e2e4\nusermove e2e4\nundo", {}, 20},
        {"exclude e2e4\nsetboard " + std::string(START_FEN), {}, 20},
        {"exclude all", {}, 20},
    };
    send_line(engine, "new");
    send_line(engine, "post");
    send_line(engine, "option MultiPV=256");
    send_line(engine, "analyze");
    int pong = 0;
    for (const Exclusion& step : steps) {
        for (const std::string& line : lines_of(step.lines))
            send_line(engine, line);
        send_line(engine, "ping " + std::to_string(++pong));
        std::vector<std::string> heads = heads_at_depth(engine, pong, DEPTH);
        std::set<std::string> distinct(heads.begin(), heads.end());
        EXPECT_EQ(heads.size(), step.shown) << step.lines;
        EXPECT_EQ(distinct.size(), heads.size()) << step.lines;
        for (const std::string& move : step.left_out)
            EXPECT_EQ(distinct.count(move), 0u) << step.lines << ": " << move;
        if (step.shown == 2) {
            EXPECT_EQ(distinct, (std::set<std::string>{"e2e4", "b1c3"}));
        }
    }
    send_line(engine, "exclude e2e5");
    EXPECT_TRUE(wait_for(engine, "Error (invalid argument): exclude e2e5", 20000));
    send_line(engine, "exit");
}

// xboard's "more" and "fewer" send only the option: the analysis under way
// starts again at once with the new count of lines, as after "exclude".
TEST_F(Engine2, AChangeOfLinesRestartsTheAnalysis)
{
    constexpr int DEPTH = 3;
    send_line(engine, "new");
    send_line(engine, "post");
    send_line(engine, "analyze");
    ASSERT_TRUE(wait_for(engine, " 9 ", 30000));
    for (int lines : {3, 5, 1}) {
        // Nothing else is sent: a "ping" would end the analysis by itself.
        send_line(engine, "option MultiPV=" + std::to_string(lines));
        std::vector<std::string> heads;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (std::string line;
             std::chrono::steady_clock::now() < deadline && read_line(engine, line, 3000);) {
            if (!is_report_line(line) || depth_of(line) != DEPTH) {
                if (!heads.empty())
                    break;
                continue;
            }
            heads.push_back(first_pv_move(line));
        }
        const std::set<std::string> distinct(heads.begin(), heads.end());
        if (lines == 1) {
            // The plain search shows each better line; the last is its best.
            EXPECT_GE(heads.size(), 1u);
        } else {
            EXPECT_EQ(heads.size(), size_t(lines));
            EXPECT_EQ(distinct.size(), heads.size());
        }
        // A later depth is reached before the next change.
        ASSERT_TRUE(wait_for(engine, " 7 ", 30000)) << lines;
    }
    send_line(engine, "exit");
}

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

// --- pondering ------------------------------------------------------------------

// A game in which the engine, black, ponders from its first move on: ten
// seconds for forty moves, a quarter of a second a move.
const std::string PONDERING_GAME = "hard\nnew\npost\noption Move Overhead=10\nlevel 40 0:10 0\n";
const std::string CLOCKS = "time 1000\notim 1000\n";

// Reads lines until one starts with prefix, which is returned in found;
// the lines before it are kept.
bool read_up_to(EngineChild& engine, const std::string& prefix, int timeout_ms, std::string& found,
                std::vector<std::string>* seen = nullptr)
{
    for (std::string line; read_line(engine, line, timeout_ms);) {
        if (line.rfind(prefix, 0) == 0) {
            found = line;
            return true;
        }
        if (seen)
            seen->push_back(line);
    }
    return false;
}

// The engine's move and the reply it then ponders on, named in its hint;
// empty when it does not ponder.
struct Pondering {
    std::string move;
    std::string reply;
};

// Plays the user's move on the clock and reads the engine's answer and
// the hint that follows it at once when it ponders; false when no move
// comes.
bool answer_and_ponder(EngineChild& engine, const std::string& user_move, Pondering& pondering,
                       std::vector<std::string>* seen = nullptr, const std::string& clocks = CLOCKS)
{
    send_line(engine, clocks + "usermove " + user_move);
    std::string move_line, hint;
    if (!read_up_to(engine, "move ", 5000, move_line, seen))
        return false;
    const bool ponders = read_up_to(engine, "Hint: ", 1000, hint);
    pondering = Pondering{move_line.substr(5), ponders ? hint.substr(6) : ""};
    return true;
}

bool start_pondering(EngineChild& engine, Pondering& pondering)
{
    send_line(engine, PONDERING_GAME);
    return answer_and_ponder(engine, "e2e4", pondering) && !pondering.reply.empty();
}

// The legal moves where the moves from the start position lead.
std::vector<std::string> legal_moves_after(const std::vector<std::string>& moves)
{
    std::vector<std::string> legal;
    if (!all_legal(START_FEN, moves))
        return legal;
    Move list[MOVE_LIST_SIZE];
    const int count = list_legal_moves(list);
    for (int i = 0; i < count; i++)
        legal.push_back(move_text(list[i].from, list[i].to, list[i].flags));
    return legal;
}

// After its move the engine ponders on the reply its line expects, says so
// in a hint, shows the ponder search's lines and answers a ping at once.
// The reply played, the search goes on as the engine's move: no line after
// it starts again from a lower depth, and the move comes within the
// move's time from the reply.
TEST_F(Engine2, HardPondersOnTheExpectedReplyAndAHitGoesOnOnTheClock)
{
    init_tables();
    Pondering pondering;
    ASSERT_TRUE(start_pondering(engine, pondering));
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", pondering.move, pondering.reply}))
        << pondering.move << " " << pondering.reply;
    std::vector<std::string> before_hit;
    usleep(400 * 1000);
    send_line(engine, "ping 9");
    ASSERT_TRUE(wait_for(engine, "pong 9", 500, &before_hit));
    int deepest = 0;
    for (const std::string& line : before_hit) {
        ASSERT_TRUE(is_report_line(line)) << line;
        deepest = std::max(deepest, depth_of(line));
    }
    EXPECT_GE(deepest, 5);

    auto hit = std::chrono::steady_clock::now();
    std::vector<std::string> after_hit;
    Pondering next;
    ASSERT_TRUE(answer_and_ponder(engine, pondering.reply, next, &after_hit));
    EXPECT_LE(ms_since(hit), 250 + 500);
    for (const std::string& line : after_hit) {
        ASSERT_TRUE(is_report_line(line)) << line;
        EXPECT_GE(depth_of(line), deepest) << line;
    }
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", pondering.move, pondering.reply, next.move})) << next.move;
}

// Any other reply stops the ponder search, and the engine searches the
// position the reply made, from depth 1.
TEST_F(Engine2, AMissStopsThePonderSearchAndTheEngineSearchesAnew)
{
    init_tables();
    Pondering pondering;
    ASSERT_TRUE(start_pondering(engine, pondering));
    std::string other;
    for (const std::string& move : legal_moves_after({"e2e4", pondering.move}))
        if (move != pondering.reply)
            other = move;
    ASSERT_FALSE(other.empty());
    usleep(300 * 1000);
    std::vector<std::string> seen;
    Pondering next;
    ASSERT_TRUE(answer_and_ponder(engine, other, next, &seen));
    bool searched_anew = false;
    for (const std::string& line : seen)
        searched_anew |= is_report_line(line) && depth_of(line) == 1;
    EXPECT_TRUE(searched_anew);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", pondering.move, other, next.move})) << next.move;
}

// Under "sd" the ponder search ends by itself at that depth; the reply then
// played is answered at once with the move it found, and no search runs.
TEST_F(Engine2, APonderSearchThatEndedByItselfAnswersTheReplyAtOnce)
{
    init_tables();
    send_line(engine, PONDERING_GAME + "sd 5");
    Pondering pondering;
    ASSERT_TRUE(answer_and_ponder(engine, "e2e4", pondering));
    ASSERT_FALSE(pondering.reply.empty());
    // The search's lines, until it falls silent.
    std::vector<std::string> pondered;
    for (std::string line; read_line(engine, line, 500);)
        pondered.push_back(line);
    ASSERT_FALSE(pondered.empty());
    EXPECT_EQ(depth_of(pondered.back()), 5) << pondered.back();

    std::vector<std::string> seen;
    Pondering next;
    ASSERT_TRUE(answer_and_ponder(engine, pondering.reply, next, &seen));
    EXPECT_TRUE(seen.empty()) << joined(seen);
    EXPECT_EQ(next.move, first_pv_move(pondered.back()));
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", pondering.move, pondering.reply, next.move})) << next.move;
}

// Each line that changes the game stops the ponder search and finds the
// position the protocol says: the reply pondered on was never played. A
// probe after it shows where the game stands: the engine's answer (a move
// legal after the moves given, or a result), or none. After "easy", and
// where it does not move, the engine ponders no more.
TEST(Xboard2, LinesThatChangeTheGameStopThePonderSearch)
{
    init_tables();
    const struct {
        const char* name;
        std::string lines;  // MOVE and REPLY stand for the engine's move and the reply
        std::vector<std::string> answer_after;
        const char* result;
        bool may_ponder_after;
    } cases[] = {
        {"move now", "?\nusermove REPLY", {"e2e4", "MOVE", "REPLY"}, nullptr, true},
        {"force", "force\nusermove REPLY", {}, nullptr, false},
        {"result", "result 1-0 {Black resigns}\nusermove REPLY", {}, nullptr, false},
        {"easy", "easy\nusermove REPLY", {"e2e4", "MOVE", "REPLY"}, nullptr, false},
        {"new", "new\nusermove e2e4", {"e2e4"}, nullptr, true},
        {"setboard",
         "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\nusermove a1a8",
         {},
         "1-0 {White Mates}",
         false},
        {"undo", "undo", {"e2e4"}, nullptr, true},
        {"remove", "remove\nusermove e2e4", {"e2e4"}, nullptr, true},
    };
    for (const auto& c : cases) {
        EngineChild engine;
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, HANDSHAKE);
        Pondering pondering;
        ASSERT_TRUE(start_pondering(engine, pondering)) << c.name;
        auto named = [&pondering](std::string text) {
            for (const auto& [token, move] : {std::pair<std::string, std::string>{"REPLY", pondering.reply},
                                              std::pair<std::string, std::string>{"MOVE", pondering.move}})
                for (size_t at; (at = text.find(token)) != std::string::npos;)
                    text.replace(at, token.size(), move);
            return text;
        };
        usleep(200 * 1000);
        send_line(engine, named(c.lines) + "\nping 1");
        std::vector<std::string> seen;
        ASSERT_TRUE(wait_for(engine, "pong 1", 5000, &seen)) << c.name;
        std::vector<std::string> answers;
        bool hint = false;
        for (const std::string& line : seen) {
            if (line.rfind("Hint: ", 0) == 0)
                hint = true;
            else if (line.rfind("feature ", 0) != 0 && !is_report_line(line))
                answers.push_back(line);
        }
        std::vector<std::string> expected;
        if (c.result)
            expected.push_back(c.result);
        if (!c.answer_after.empty()) {
            ASSERT_EQ(answers.size(), 1u) << c.name << ":\n" << joined(answers);
            ASSERT_EQ(answers[0].rfind("move ", 0), 0u) << c.name << ": " << answers[0];
            std::vector<std::string> game;
            for (const std::string& move : c.answer_after)
                game.push_back(named(move));
            game.push_back(answers[0].substr(5));
            EXPECT_TRUE(all_legal(START_FEN, game)) << c.name << ": " << answers[0];
            expected.push_back(answers[0]);
        }
        EXPECT_EQ(answers, expected) << c.name;
        if (!c.may_ponder_after) {
            EXPECT_FALSE(hint) << c.name;
        }
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0) << c.name;
    }
}

TEST_F(Engine2, QuitDuringAPonderSearchLeavesAtOnce)
{
    Pondering pondering;
    ASSERT_TRUE(start_pondering(engine, pondering));
    auto start = std::chrono::steady_clock::now();
    send_line(engine, "quit");
    EXPECT_EQ(stop_engine(engine), 0);
    EXPECT_LE(ms_since(start), 1000);
    engine.pid = -1;
}

// A game that the engine plays by depth, the clock far from binding: each
// search, the ponder searches among them, ends at the depth of "sd", so
// that its moves and hints are the same on every run.
const std::string GAME_BY_DEPTH = "hard\nnew\npost\nsd 4\nlevel 40 30 0\n";
const std::string ROOMY_CLOCKS = "time 180000\notim 180000\n";

// Plays the user's move and reads the engine's answer, then waits for the
// ponder search that follows, if any, to end at its depth. The marker is a
// line that changes nothing and is refused with a message: sent during a
// ponder search it waits for the search's end without stopping it, as a
// ping would not (a ping waiting behind another line stops the search,
// one alone is answered at once). The hint comes before the marker's
// answer, so that neither a slow machine nor a fast one changes what is
// read, and the next move meets no search under way.
bool answer_and_ponder_to_depth(EngineChild& engine, const std::string& user_move, Pondering& pondering,
                                int marker)
{
    send_line(engine, ROOMY_CLOCKS + "usermove " + user_move);
    std::string move_line;
    if (!read_up_to(engine, "move ", 20000, move_line))
        return false;
    const std::string marker_line = "option Marker" + std::to_string(marker);
    send_line(engine, marker_line);
    std::vector<std::string> seen;
    if (!wait_for(engine, "Error (unknown option): " + marker_line, 20000, &seen))
        return false;
    pondering = Pondering{move_line.substr(5), ""};
    for (const std::string& line : seen)
        if (starts_with(line, "Hint: "))
            pondering.reply = line.substr(6);
    return true;
}

struct PonderingGame {
    std::vector<std::string> moves;  // from the start, the hints after "+"
    int answers = 0;
    int pondered = 0;
    int hits = 0;
    int misses = 0;
};

// Twenty moves each with pondering on, the user playing the reply pondered
// on every other move and its last legal move in between, each once the
// ponder search has ended at its depth. (A reply that comes during the
// search comes at a point the machine's speed chose; the tests on the
// clock above play those.)
void play_pondering_game(EngineChild& engine, PonderingGame& played)
{
    constexpr int MOVES = 20;
    std::vector<std::string> game = {"e2e4"};
    send_line(engine, GAME_BY_DEPTH);
    Pondering pondering;
    ASSERT_TRUE(answer_and_ponder_to_depth(engine, "e2e4", pondering, 0));
    ASSERT_FALSE(pondering.reply.empty());
    played = PonderingGame{{"e2e4"}, 1, 1, 0, 0};
    for (int move = 1; move < MOVES; move++) {
        game.push_back(pondering.move);
        played.moves.push_back(pondering.move + "+" + pondering.reply);
        ASSERT_TRUE(all_legal(START_FEN, game)) << joined(game);
        std::vector<std::string> legal = legal_moves_after(game);
        if (legal.empty())
            break;  // the engine mated
        const bool hit = move % 2 && !pondering.reply.empty();
        game.push_back(hit ? pondering.reply : legal.back());
        played.hits += hit;
        played.misses += !hit && game.back() != pondering.reply;
        ASSERT_TRUE(answer_and_ponder_to_depth(engine, game.back(), pondering, move)) << joined(game);
        played.answers++;
        played.pondered += !pondering.reply.empty();
    }
}

// Every move the engine plays is legal where it stands, after nearly every
// one it ponders (a line that ends with its move, a mate, expects no
// reply), hits and misses both come, and a second engine plays the same
// game, move for move and hint for hint.
TEST_F(Engine2, APonderingGameOfHitsAndMisses)
{
    init_tables();
    PonderingGame played;
    ASSERT_NO_FATAL_FAILURE(play_pondering_game(engine, played));
    EXPECT_GE(played.pondered, played.answers - 2) << joined(played.moves);
    EXPECT_GE(played.hits, 3) << joined(played.moves);
    EXPECT_GE(played.misses, 3) << joined(played.moves);

    EngineChild again;
    ASSERT_TRUE(start_engine(again));
    send_line(again, HANDSHAKE);
    ASSERT_TRUE(wait_for(again, "feature done=1", 5000));
    PonderingGame replayed;
    ASSERT_NO_FATAL_FAILURE(play_pondering_game(again, replayed));
    EXPECT_EQ(replayed.moves, played.moves);
    send_line(again, "quit");
    EXPECT_EQ(stop_engine(again), 0);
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
    EXPECT_LE(ms_since(start), 1000 + 300);
    // A second's worth of search goes deeper than no clock at all would.
    EXPECT_GT(deepest_report(run.output), 4);
}

}  // namespace

// Fischer random: setboard in either FEN form, castling O-O and O-O-O both
// ways and the king taking its rook received; each "new" is standard chess
// again until the variant is named.
TEST(Xboard2, FischerRandomCastlesBySide)
{
    const std::string variant = "new\nvariant fischerandom\n";
    const Transcript cases[] = {
        {"both sides castle, then the right is gone",
         variant + "setboard rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1\nforce\nusermove O-O\n"
                   "usermove b8a8\nusermove O-O\nping 1\n",
         {"Illegal move: O-O", "pong 1"}},
        {"X-FEN's rights name the same rooks",
         variant + "force\nsetboard rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R b KQkq - 0 1\nusermove O-O-O\n"
                   "usermove b1h1\nping 1\n",
         {"pong 1"}},
        // King b1 and rook a1: only castling mates.
        {"the engine castles",
         variant + "setboard 2rkr3/2p1p3/8/1B6/8/8/8/RK6 w A - 0 1\nsd 2\ngo\n",
         {"move O-O-O"}},
        {"a right with no rook is refused",
         variant + "setboard 4k3/8/8/8/8/8/8/4K3 w K - 0 1\n",
         {"tellusererror Illegal position"}},
        {"new is standard chess",
         variant + "new\nsetboard rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1\n"
                   "usermove O-O\n",
         {"tellusererror Illegal position", "Illegal move: O-O"}},
        // xboard sends O-O; a GUI's e1g1 is the standard game's castling.
        {"standard castling in the variant",
         variant + "force\nusermove e2e4\nusermove e7e5\nusermove g1f3\n"
                   "usermove g8f6\nusermove f1c4\nusermove f8c5\n"
                   "usermove e1g1\nusermove O-O\nusermove O-O\nping 1\n",
         {"Illegal move: O-O", "pong 1"}},
    };
    for (const Transcript& t : cases) {
        std::vector<std::string> answers = answers_to(t.script);
        EXPECT_TRUE(answers_match(answers, t.answers)) << t.name << ":\n" << joined(answers);
    }
    // The thinking lines name castling as the move does.
    std::vector<std::string> reports;
    answers_to(variant + "setboard 2rkr3/2p1p3/8/1B6/8/8/8/RK6 w A - 0 1\npost\nsd 2\ngo\n", &reports);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find(" O-O-O"), std::string::npos) << reports.back();
}
