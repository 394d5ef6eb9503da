// UCI as a GUI speaks it: the real binary, scripted or talked to line by
// line, and what it answers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "driver/bench.h"
#include "driver/session.h"
#include "driver/strength.h"
#include "engine_output.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "reachable_fens.h"

namespace {

const std::string BENCH = OSTREL_BENCH;

std::string field(const std::string& line, const std::string& key)
{
    std::vector<std::string> words = words_of(line);
    for (size_t i = 0; i + 1 < words.size(); i++)
        if (words[i] == key)
            return words[i + 1];
    return "";
}

// The info line just before the bestmove.
std::string last_info(const std::string& output)
{
    std::vector<std::string> lines = lines_of(output);
    for (size_t i = 1; i < lines.size(); i++)
        if (starts_with(lines[i], "bestmove"))
            return lines[i - 1];
    return "";
}

// A script ends with the end of its input, which lets a search with limits
// run to its end ("quit" would stop it).
std::string session(const std::string& body) { return "uci\n" + body; }

TEST(Uci, HandshakeNamesTheEngineAndItsOptions)
{
    EngineRun run = run_engine_with("uci\nisready\nquit\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, "Ostrel Ver. 0.172 QZ \n"
                          "id name Ostrel 0.172 QZ\n"
                          "id author the Ostrel developers\n"
                          "option name Hash type spin default 64 min 1 max 65536\n"
                          "option name Threads type spin default 1 min 1 max 256\n"
                          "option name Clear Hash type button\n"
                          "option name Move Overhead type spin default " +
                              std::to_string(UCI_MOVE_OVERHEAD_MS) + " min 0 max 5000\n" +
                              "option name MultiPV type spin default 1 min 1 max 256\n"
                              "option name Ponder type check default false\n"
                              "option name Skill Level type spin default 20 min 0 max 20\n"
                              "option name UCI_LimitStrength type check default false\n"
                              "option name UCI_Elo type spin default " +
                              std::to_string(FULL_STRENGTH_RATING) + " min " +
                              std::to_string(WEAKEST_RATING) + " max " + std::to_string(HIGHEST_RATING) +
                              "\n" +
                              "option name Skill Seed type spin default 0 min 0 max 2147483647\n"
                              "option name UCI_Chess960 type check default false\n"
                              "uciok\n"
                              "readyok\n");
}

// "uci" switches protocols only as the first line: later it is a line of
// protocol 1, which says nothing.
TEST(Uci, OnlyTheFirstLineSwitchesToUci)
{
    EngineRun run = run_engine_with("new\nuci\nquit\n");
    EXPECT_EQ(run.output, "Ostrel Ver. 0.172 QZ \n");
}

TEST(Uci, DepthAndNodesLimitTheSearch)
{
    EngineRun run = run_engine_with(session("position startpos\ngo depth 5\n"));
    std::string last = last_info(run.output);
    EXPECT_EQ(field(last, "depth"), "5") << run.output;
    for (const std::string& info : lines_starting(run.output, "info depth"))
        EXPECT_LE(std::stoi(field(info, "depth")), 5) << info;

    // The limit is looked at every 1024 nodes and before each root move.
    const uint64_t limit = 20000;
    run = run_engine_with(session("position startpos\ngo nodes " + std::to_string(limit) + "\n"));
    last = last_info(run.output);
    ASSERT_FALSE(field(last, "nodes").empty()) << run.output;
    uint64_t nodes = std::stoull(field(last, "nodes"));
    EXPECT_GE(nodes, limit);
    EXPECT_LT(nodes, limit + 1024 + 64);
    EXPECT_EQ(lines_starting(run.output, "bestmove").size(), 1u);
}

TEST(Uci, MovetimeIsTheBudget)
{
    auto start = std::chrono::steady_clock::now();
    EngineRun run = run_engine_with(session("position startpos\ngo movetime 300\n"));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1500);
    std::string last = last_info(run.output);
    ASSERT_FALSE(field(last, "time").empty()) << run.output;
    EXPECT_LE(std::stoi(field(last, "time")), 300 + 50);
    EXPECT_EQ(lines_starting(run.output, "bestmove").size(), 1u);
}

struct Ending {
    const char* name;
    const char* fen;
    const char* go;
    const char* score;     // of the last info
    const char* bestmove;  // the whole line
};

TEST(Uci, MatesAreCountedInMovesAndNoMoveIsNullMove)
{
    const Ending endings[] = {
        {"mate in one", "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "depth 4", "mate 1",
         "bestmove d8h4"},
        {"mate in two, three plies", "k7/8/2K5/8/8/8/8/7R w - - 0 1", "depth 6", "mate 2", "bestmove c6c7"},
        {"checkmated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "depth 3", "mate 0",
         "bestmove 0000"},
        {"stalemated", "8/8/8/8/8/6k1/6p1/6K1 w - - 0 1", "depth 3", "cp 0", "bestmove 0000"},
    };
    for (const Ending& e : endings) {
        EngineRun run =
            run_engine_with(session(std::string("position fen ") + e.fen + "\ngo " + e.go + "\n"));
        std::string last = last_info(run.output);
        EXPECT_NE(last.find(std::string(" score ") + e.score + " "), std::string::npos)
            << e.name << ": " << last;
        std::vector<std::string> answers = lines_starting(run.output, "bestmove");
        ASSERT_EQ(answers.size(), 1u) << e.name;
        EXPECT_EQ(answers[0], e.bestmove) << e.name;
    }
}

// Plays the info's line from fen; false at the first move that is not legal.
bool line_is_legal(const std::string& fen, const std::string& info, std::string& bad)
{
    set_fen(fen.c_str());
    std::vector<std::string> words = words_of(info);
    size_t i = 0;
    while (i < words.size() && words[i] != "pv")
        i++;
    for (i++; i < words.size(); i++) {
        const std::string& text = words[i];
        int from = (text[0] - 'a') + (text[1] - '1') * 16;
        int to = (text[2] - 'a') + (text[3] - '1') * 16;
        uint16_t promotion = 0;
        if (text.size() == 5)
            promotion = text[4] == 'q'   ? PROMO_Q
                        : text[4] == 'r' ? PROMO_R
                        : text[4] == 'b' ? PROMO_B
                                         : PROMO_N;
        Move played;
        if (text.size() < 4 || text.size() > 5 || !play_listed_move(from, to, promotion, &played)) {
            bad = text;
            return false;
        }
    }
    return true;
}

// The table's rows keep moves of older lines past the end of a new one: in
// the start position at depth 6 the row holds an eighth move that is not
// legal where it stands, and such tails turn up in every one of these.
TEST(Uci, EveryLineShownIsLegalMoveByMove)
{
    init_tables();
    const char* fens[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        EngineRun run = run_engine_with(session(std::string("position fen ") + fen + "\ngo depth 7\n"));
        std::vector<std::string> infos = lines_starting(run.output, "info depth");
        ASSERT_FALSE(infos.empty()) << fen;
        for (const std::string& info : infos) {
            std::string bad;
            EXPECT_TRUE(line_is_legal(fen, info, bad)) << fen << ": " << bad << " in " << info;
        }
    }
}

// A search after one of the same position finds the root's replies in the
// table: its lines still reach as deep as the iteration, with the table's
// moves, legal move by move, and seldepth is never below depth.
TEST(Uci, ALineTheTableAnsweredGoesOnWithTheTablesMoves)
{
    init_tables();
    for (const char* fen :
         {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
        const std::string search = std::string("position fen ") + fen + "\ngo depth 8\n";
        EngineRun run = run_engine_with(session(search + search));
        std::vector<std::string> lines = lines_of(run.output);
        auto second = std::find(lines.begin(), lines.end(), lines_starting(run.output, "bestmove")[0]);
        ASSERT_NE(second, lines.end()) << fen;
        int shown = 0;
        for (auto line = second + 1; line != lines.end(); ++line) {
            if (!starts_with(*line, "info depth") || line->find(" pv ") == std::string::npos)
                continue;
            const int depth = std::stoi(field(*line, "depth"));
            EXPECT_GE(std::stoi(field(*line, "seldepth")), depth) << *line;
            const size_t pv = line->find(" pv ");
            const size_t moves = words_of(line->substr(pv + 4)).size();
            if (depth >= 2) {
                EXPECT_GE(moves, 2u) << *line;
            }
            std::string bad;
            EXPECT_TRUE(line_is_legal(fen, *line, bad)) << bad << " in " << *line;
            shown++;
        }
        EXPECT_GE(shown, 8) << fen;
    }
}

// "bestmove X ponder Y" as a line of two moves: false when it is not
// legal from fen.
bool answer_is_legal(const std::string& fen, const std::string& bestmove, std::string& bad)
{
    std::vector<std::string> words = words_of(bestmove);
    std::string line = "pv";
    for (size_t i = 1; i < words.size(); i += 2)
        line += " " + words[i];
    return line_is_legal(fen, line, bad);
}

// With the Ponder option on, the answer names the reply its line expects,
// legal after the move; a line that ends with the move (a mate) names
// none. At the default, no answer names one.
TEST(Uci, BestmoveNamesTheExpectedReplyWhenPonderIsOn)
{
    init_tables();
    const struct {
        const char* fen;
        const char* go;
        bool names_reply;
    } cases[] = {
        {START_FEN, "depth 6", true},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "depth 5", true},
        {"8/P7/8/8/8/8/6k1/4K3 w - - 0 1", "depth 7", true},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "movetime 100", true},
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "depth 4", false},
    };
    for (const auto& c : cases) {
        for (bool ponder : {true, false}) {
            const std::string option = ponder ? "setoption name Ponder value true\n" : "";
            EngineRun run =
                run_engine_with(session(option + "position fen " + c.fen + "\ngo " + c.go + "\n"));
            std::vector<std::string> answers = lines_starting(run.output, "bestmove");
            ASSERT_EQ(answers.size(), 1u) << c.fen;
            const size_t words = words_of(answers[0]).size();
            EXPECT_EQ(words, ponder && c.names_reply ? 4u : 2u) << c.fen << ": " << answers[0];
            if (words == 4) {
                EXPECT_EQ(words_of(answers[0])[2], "ponder") << answers[0];
            }
            std::string bad;
            EXPECT_TRUE(answer_is_legal(c.fen, answers[0], bad))
                << c.fen << ": " << bad << " in " << answers[0];
        }
    }
}

// The same search with the UCI lines (which play each line out on the
// board and put it back) and with the bench's counts the same nodes.
TEST(Uci, GoDepthCountsTheBenchNodes)
{
    constexpr int DEPTH = 6;
    for (int i : {0, 8, 20, 35}) {
        const char* fen = BENCH_POSITIONS[i];
        char path[] = "/tmp/ostrel-uci-bench-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        std::ofstream(path) << fen << "\n";
        EngineRun bench = run_command(BENCH + " " + std::to_string(DEPTH) + " " + path);
        unlink(path);
        std::vector<std::string> counted = lines_starting(bench.output, "bestmove");
        ASSERT_EQ(counted.size(), 1u) << bench.output;

        EngineRun run = run_engine_with(session(std::string("ucinewgame\nposition fen ") + fen +
                                                "\ngo depth " + std::to_string(DEPTH) + "\n"));
        std::string last = last_info(run.output);
        EXPECT_EQ("nodes " + field(last, "nodes"), counted[0].substr(counted[0].find("nodes"))) << fen;
        std::string best = lines_starting(run.output, "bestmove")[0];
        EXPECT_EQ(best.substr(0, 13), counted[0].substr(0, 13)) << fen;
    }
}

struct Refusal {
    const char* name;
    std::string lines;
    const char* said;  // the start of the info string
};

// Each bad line is answered with an info string, and the engine carries on:
// the isready after it is answered, and the position afterwards is sound.
TEST(Uci, BadInputIsRefusedWithAnInfoString)
{
    const Refusal refusals[] = {
        {"no kings", "position fen 8/8/8/8/8/8/8/8 w - - 0 1\n",
         "info string refused position: FEN: not a playable position"},
        {"side not to move in check", "position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1\n",
         "info string refused position: FEN: not a playable position"},
        {"bad piece", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1\n",
         "info string refused position: FEN: a placement character is no piece"},
        {"bad side", "position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1\n",
         "info string refused position: FEN: the side to move is neither w nor b"},
        {"too few fields", "position fen 4k3/8/8/8/8/8/8/4K3\n", "info string refused position: a FEN has 2"},
        {"illegal move", "position startpos moves e2e4 e2e4\n",
         "info string refused position: illegal move e2e4"},
        {"promotion without letter", "position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8\n",
         "info string refused position: illegal move a7a8"},
        {"unreadable move", "position startpos moves e2e4 e7e5x\n",
         "info string refused position: unreadable move e7e5x"},
        {"neither startpos nor fen", "position middlegame\n",
         "info string refused position: startpos or fen"},
        {"unknown command", "frobnicate the board\n", "info string unknown command frobnicate the board"},
        {"hash too small", "setoption name Hash value 0\n", "info string refused Hash 0"},
        {"hash not a number", "setoption name Hash value lots\n", "info string refused Hash lots"},
        {"too many threads", "setoption name Threads value 257\n", "info string refused Threads 257"},
        {"no thread", "setoption name Threads value 0\n", "info string refused Threads 0"},
        {"overhead too long", "setoption name Move Overhead value 5001\n",
         "info string refused Move Overhead"},
        {"unknown option", "setoption name Contempt value 20\n",
         "info string refused setoption: no option Contempt"},
        {"ponder neither true nor false", "setoption name Ponder value yes\n",
         "info string refused Ponder yes: true or false"},
        {"skill level too high", "setoption name Skill Level value 21\n",
         "info string refused Skill Level 21: a whole number from 0 to 20 is needed"},
        {"skill level not a number", "setoption name Skill Level value easy\n",
         "info string refused Skill Level easy"},
        {"elo below the weakest level", "setoption name UCI_Elo value 1\n", "info string refused UCI_Elo 1"},
        {"limit strength neither true nor false", "setoption name UCI_LimitStrength value 1\n",
         "info string refused UCI_LimitStrength 1: true or false"},
        {"negative seed", "setoption name Skill Seed value -1\n", "info string refused Skill Seed -1"},
        {"go before any position", "go depth 1\n", "info string refused go: no position has been set up"},
        {"bad go number", "position startpos\ngo depth -3 nodes 100\n", "info string refused go depth -3"},
    };
    for (const Refusal& r : refusals) {
        EngineRun run = run_engine_with(session(r.lines + "isready\nposition startpos\ngo depth 2\n"));
        EXPECT_EQ(run.exit_status, 0) << r.name;
        std::vector<std::string> said = lines_starting(run.output, r.said);
        EXPECT_EQ(said.size(), 1u) << r.name << ":\n" << run.output;
        EXPECT_EQ(lines_starting(run.output, "readyok").size(), 1u) << r.name;
        std::vector<std::string> answers = lines_starting(run.output, "bestmove");
        ASSERT_FALSE(answers.empty()) << r.name;
        EXPECT_NE(answers.back(), "bestmove 0000") << r.name;
    }
}

// After "ucinewgame" a search counts what a fresh engine counts, whatever
// the searches before it left behind.
TEST(Uci, ANewGameSearchesAsAFreshEngine)
{
    auto nodes_of_depth_8 = [](const std::string& before) {
        EngineRun run = run_engine_with(session(before + "position startpos\ngo depth 8\n"));
        std::vector<std::string> lines = lines_starting(run.output, "info depth 8 ");
        return lines.empty() ? std::string() : field(lines.back(), "nodes");
    };
    const std::string fresh = nodes_of_depth_8("");
    ASSERT_FALSE(fresh.empty());
    for (const char* before : {"position startpos\ngo depth 8\nucinewgame\n",
                               "position fen r3k2r/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/R3K2R w KQkq - 0 1\n"
                               "go depth 9\nucinewgame\n"})
        EXPECT_EQ(nodes_of_depth_8(before), fresh) << before;
}

TEST(Uci, PositionsNoGameCanReachAreRefusedOrMended)
{
    for (const ReachableFen& c : REACHABLE_FENS) {
        std::string lines = std::string("position fen ") + c.fen + "\ngo depth 1\n";
        if (c.en_passant)
            lines += std::string("position fen ") + c.fen + " moves " + c.en_passant + "\ngo depth 1\n";
        EngineRun run = run_engine_with(session(lines));
        std::vector<std::string> answers = lines_starting(run.output, "bestmove");
        ASSERT_EQ(answers.size(), c.en_passant ? 2u : 1u) << c.name << ":\n" << run.output;
        EXPECT_EQ(answers[0] != "bestmove 0000", c.taken) << c.name << ":\n" << run.output;
        const size_t refusals = (c.taken ? 0 : 1) + (c.en_passant && c.ep_dropped ? 1 : 0);
        EXPECT_EQ(lines_starting(run.output, "info string refused position: ").size(), refusals) << c.name;
        const size_t drops = lines_starting(run.output, "info string dropped the en-passant square ").size();
        EXPECT_EQ(drops, c.ep_dropped ? answers.size() : 0u) << c.name << ":\n" << run.output;
        // The capture is legal exactly when the square stood.
        if (c.en_passant) {
            EXPECT_EQ(answers[1] != "bestmove 0000", !c.ep_dropped) << c.name << ":\n" << run.output;
        }
    }
}

// A refused position leaves none: a go then is refused too, rather than
// searching a position the GUI never meant.
TEST(Uci, ARefusedPositionLeavesNone)
{
    EngineRun run = run_engine_with(
        session("position startpos moves e2e4\nposition startpos moves e2e4 e7e5 g1g3\ngo depth 2\n"));
    EXPECT_EQ(lines_starting(run.output, "info string refused go: no position").size(), 1u) << run.output;
    EXPECT_EQ(lines_starting(run.output, "bestmove"), std::vector<std::string>{"bestmove 0000"});
}

// Castling, under-promotion and en passant in the moves of a position are
// played.
TEST(Uci, PositionMovesTakeEveryKindOfMove)
{
    EngineRun run = run_engine_with(
        session("position fen r3k2r/6P1/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8 g7g8r c8b8\ngo depth 1\n"
                "position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6\ngo depth 1\n"));
    EXPECT_TRUE(lines_starting(run.output, "info string").empty()) << run.output;
    EXPECT_EQ(lines_starting(run.output, "bestmove").size(), 2u);
    EXPECT_EQ(lines_starting(run.output, "bestmove 0000").size(), 0u);
}

class UciSession : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "uci");
        ASSERT_FALSE(read_until(engine, "uciok", 5000).empty());
    }
    void TearDown() override
    {
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
    EngineChild engine;
};

TEST_F(UciSession, IsreadyIsAnsweredWhileSearchingAndStopAnswersOnce)
{
    send_line(engine, "position startpos");
    send_line(engine, "go infinite");
    usleep(200 * 1000);
    auto asked = std::chrono::steady_clock::now();
    send_line(engine, "isready");
    std::vector<std::string> lines = read_until(engine, "readyok", 2000);
    auto answered = std::chrono::steady_clock::now();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(answered - asked).count(), 500);
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);

    auto stopped = std::chrono::steady_clock::now();
    send_line(engine, "stop");
    lines = read_until(engine, "bestmove", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    EXPECT_LT(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped)
            .count(),
        500);

    // Nothing more: no second bestmove before the next readyok.
    send_line(engine, "isready");
    lines = read_until(engine, "readyok", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);
}

// With a single legal move the search would end at once; in analysis the
// answer still waits for stop, and the deepening goes on until the mate
// the move walks into is seen.
TEST_F(UciSession, InfiniteWaitsForStopAfterASingleMove)
{
    send_line(engine, "position fen k7/8/1K6/8/8/8/8/7Q b - - 0 1");
    send_line(engine, "go infinite");
    std::vector<std::string> lines = read_until(engine, "bestmove", 700);
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);
    bool mated_seen = false;
    for (const std::string& line : lines)
        mated_seen |= line.find(" score mate -1 ") != std::string::npos;
    EXPECT_TRUE(mated_seen);
    send_line(engine, "stop");
    lines = read_until(engine, "bestmove", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove a8b8");
}

// GUIs stepping through a game send each position's "go" and "stop" in a
// burst: a "stop" belongs to the search it follows, never to one before
// it. The first search, by depth, lasts long enough for the whole burst to
// be queued behind it; stdin stays open, so only the stops end the rest.
TEST_F(UciSession, EachStopEndsTheSearchItFollows)
{
    std::string pairs;
    for (int i = 0; i < 1000; i++)
        pairs += "go infinite\nstop\n";
    struct Burst {
        const char* name;
        std::string lines;
        int answers;
    };
    const Burst bursts[] = {
        {"two analyses", "go infinite\nstop\nposition startpos moves e2e4\ngo infinite\nstop\n", 3},
        {"a thousand analyses", pairs, 1001},
    };
    for (const Burst& b : bursts) {
        send_line(engine, "position startpos\ngo depth 9\n" + b.lines + "isready");
        std::vector<std::string> answers;
        bool ready = false;
        bool first_search_deep = false;
        // A search left running sends its counters every second: only a
        // deadline ends the reading then.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (std::string line; (!ready || int(answers.size()) < b.answers) &&
                               std::chrono::steady_clock::now() < deadline &&
                               read_line(engine, line, 10000);) {
            // The first search is not cut short by a stop sent for a later one.
            if (answers.empty() && starts_with(line, "info depth 9 "))
                first_search_deep = true;
            if (starts_with(line, "bestmove"))
                answers.push_back(line);
            ready |= line == "readyok";
        }
        EXPECT_TRUE(first_search_deep) << b.name;
        EXPECT_EQ(int(answers.size()), b.answers) << b.name;
        EXPECT_TRUE(ready) << b.name;
        // Nothing more comes: no search is left running.
        send_line(engine, "isready");
        std::vector<std::string> lines = read_until(engine, "readyok", 5000);
        ASSERT_FALSE(lines.empty()) << b.name;
        EXPECT_EQ(lines.back(), "readyok") << b.name;
        EXPECT_EQ(count_starting(lines, "bestmove"), 0) << b.name;
    }
}

// A GUI opens its analysis with a "go" and a "stop" at once; the answer is
// still a move searched through, shown with its score: a line with a pv
// and no score is one a GUI cannot read.
TEST_F(UciSession, AStopAtOnceAnswersASearchedMoveWithAScore)
{
    for (const char* go : {"go movetime 3000", "go infinite", "go wtime 100000 btime 100000"}) {
        send_line(engine, std::string("position startpos\n") + go + "\nstop");
        std::vector<std::string> lines = read_until(engine, "bestmove", 5000);
        ASSERT_FALSE(lines.empty()) << go;
        ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << go;
        const std::string best = words_of(lines.back())[1];
        bool shown = false;
        for (const std::string& line : lines) {
            if (line.find(" pv ") == std::string::npos)
                continue;
            EXPECT_NE(line.find(" score "), std::string::npos) << go << ": " << line;
            EXPECT_NE(field(line, "depth"), "0") << go << ": " << line;
            shown |= field(line, "pv") == best;
        }
        EXPECT_TRUE(shown) << go << ": " << best;
    }
}

// The position a GUI sends for pondering after 1. e4: the predicted 1...
// c5 played. Its miss, 1... e5, is sent when the opponent plays that.
const char* PONDERED_FEN = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
const char* MISSED_FEN = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";

uint64_t most_nodes(const std::vector<std::string>& lines)
{
    uint64_t most = 0;
    for (const std::string& line : lines)
        if (!field(line, "nodes").empty())
            most = std::max<uint64_t>(most, std::stoull(field(line, "nodes")));
    return most;
}

// A ponder search runs on past its movetime and a mate alike, with no
// clock; "ponderhit" starts the clock of the go, and the search goes on
// with all it has searched: it answers within that time from the hit, no
// sooner than half of it (an iteration is not begun after half), and its
// count of nodes runs on from the ponder search's.
TEST_F(UciSession, PonderhitStartsTheClockOfTheSearchUnderWay)
{
    init_tables();
    constexpr int MOVETIME_MS = 1000;
    send_line(engine, "setoption name Ponder value true");
    send_line(engine, std::string("position fen ") + PONDERED_FEN);
    send_line(engine, "go ponder movetime " + std::to_string(MOVETIME_MS));
    std::vector<std::string> pondered = read_until(engine, "bestmove", MOVETIME_MS + 500);
    EXPECT_EQ(count_starting(pondered, "bestmove"), 0);
    const uint64_t pondered_nodes = most_nodes(pondered);
    ASSERT_GT(pondered_nodes, 0u);

    auto hit = std::chrono::steady_clock::now();
    send_line(engine, "ponderhit");
    std::vector<std::string> lines = read_until(engine, "bestmove", 3 * MOVETIME_MS);
    const long answered_ms = ms_since(hit);
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
    EXPECT_GE(answered_ms, MOVETIME_MS / 2 - 50);
    EXPECT_LE(answered_ms, MOVETIME_MS + 500);
    EXPECT_GT(most_nodes(lines), pondered_nodes);
    std::string bad;
    EXPECT_TRUE(answer_is_legal(PONDERED_FEN, lines.back(), bad)) << bad << " in " << lines.back();
}

// A stop during a ponder search answers at once, as every stop does, and
// names the reply to ponder on next; nothing more follows.
TEST_F(UciSession, AStopDuringAPonderSearchAnswersOnce)
{
    init_tables();
    send_line(engine, "setoption name Ponder value true");
    send_line(engine, std::string("position fen ") + PONDERED_FEN);
    send_line(engine, "go ponder wtime 60000 btime 60000");
    usleep(300 * 1000);
    auto stopped = std::chrono::steady_clock::now();
    send_line(engine, "stop");
    std::vector<std::string> lines = read_until(engine, "bestmove", 2000);
    EXPECT_LT(ms_since(stopped), 500);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(words_of(lines.back()).size(), 4u) << lines.back();
    std::string bad;
    EXPECT_TRUE(answer_is_legal(PONDERED_FEN, lines.back(), bad)) << bad << " in " << lines.back();

    send_line(engine, "isready");
    lines = read_until(engine, "readyok", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_EQ(count_starting(lines, "bestmove"), 0);
}

// A miss, as a GUI tells it: a stop, whose answer it passes over, then the
// position with the move played and a go on the clock. That search is the
// engine's move, on its clock: it answers by itself, with a move and a
// reply legal where it stands.
TEST_F(UciSession, APonderMissIsAStopAndASearchOfTheMovePlayed)
{
    init_tables();
    send_line(engine, "setoption name Ponder value true");
    send_line(engine, std::string("position fen ") + PONDERED_FEN);
    send_line(engine, "go ponder wtime 10000 btime 10000");
    usleep(300 * 1000);
    send_line(engine, "stop");
    ASSERT_EQ(count_starting(read_until(engine, "bestmove", 2000), "bestmove"), 1);

    send_line(engine, std::string("position fen ") + MISSED_FEN);
    auto asked = std::chrono::steady_clock::now();
    send_line(engine, "go wtime 10000 btime 10000");
    std::vector<std::string> lines = read_until(engine, "bestmove", 3000);
    EXPECT_LT(ms_since(asked), 1000);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(words_of(lines.back()).size(), 4u) << lines.back();
    std::string bad;
    EXPECT_TRUE(answer_is_legal(MISSED_FEN, lines.back(), bad)) << bad << " in " << lines.back();
}

// A GUI that sends a "go" while a search that only a "stop" ends still
// runs (a ponder miss answered without a "stop") is not left waiting: that
// search answers first, the new one follows, "isready" is answered at
// once, and a later "stop" belongs to the new search.
TEST_F(UciSession, AGoDuringAnEndlessSearchEndsItFirst)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"analysis", "position startpos\ngo infinite", "go depth 5"},
        {"ponder miss", "position startpos moves e2e4\ngo ponder wtime 60000 btime 60000",
         "position startpos moves e2e4 e7e5\ngo wtime 60000 btime 60000"},
        {"analysis then analysis", "position startpos\ngo infinite", "go infinite"},
    };
    send_line(engine, "setoption name Ponder value true");
    for (const Case& c : cases) {
        send_line(engine, c.first);
        usleep(200 * 1000);
        send_line(engine, std::string(c.second) + "\nisready");
        std::vector<std::string> lines = read_until(engine, "readyok", 1000);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), "readyok") << c.name;
        int answers = count_starting(lines, "bestmove");
        send_line(engine, "stop");
        while (answers < 2 && !(lines = read_until(engine, "bestmove", 2000)).empty())
            answers += count_starting(lines, "bestmove");
        EXPECT_EQ(answers, 2) << c.name;
        // Nothing runs on.
        send_line(engine, "isready");
        lines = read_until(engine, "readyok", 2000);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), "readyok") << c.name;
        EXPECT_EQ(count_starting(lines, "bestmove"), 0) << c.name;
    }
}

// A go whose limit is refused answers by itself, soon, with no stop: the
// GUI that sent it waits for a bestmove, and is told of the budget.
TEST_F(UciSession, ARefusedLimitStillEndsTheSearch)
{
    for (const char* go : {"go movetime nan", "go depth -1", "go nodes -5"}) {
        send_line(engine, std::string("position startpos\n") + go);
        std::vector<std::string> lines = read_until(engine, "bestmove", 3000);
        ASSERT_FALSE(lines.empty()) << go;
        EXPECT_TRUE(starts_with(lines.back(), "bestmove ")) << go << ": " << lines.back();
        EXPECT_EQ(count_starting(lines, "info string a refused limit is replaced by a search of 1000 ms"), 1)
            << go;
    }
}

TEST_F(UciSession, QuitDuringASearchEndsTheEngine)
{
    send_line(engine, "position startpos");
    send_line(engine, "go infinite");
    usleep(100 * 1000);
    // TearDown sends the quit and expects status 0; a stop is not needed.
}

TEST(Uci, BenchCommandEndsWithNodesAndNps)
{
    EngineRun run = run_command(std::string(OSTREL_BINARY) + " bench 5");
    EXPECT_EQ(run.exit_status, 0);
    EngineRun tool = run_command(BENCH + " 5");
    std::vector<std::string> total = lines_starting(tool.output, "total nodes ");
    ASSERT_EQ(total.size(), 1u);
    std::vector<std::string> lines = lines_of(run.output);
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> last = words_of(lines.back());
    ASSERT_EQ(last.size(), 4u) << lines.back();
    EXPECT_EQ(last[0], total[0].substr(std::string("total nodes ").size()));
    EXPECT_EQ(last[1], "nodes");
    EXPECT_EQ(last[3], "nps");

    for (const char* arguments : {"bench 0", "bench x", "bench 5 0", "bench 5 257", "bench 5 2 1", "foo"}) {
        EngineRun refused = run_command(std::string(OSTREL_BINARY) + " " + arguments + " 2>&1");
        EXPECT_EQ(refused.exit_status, 2) << arguments;
        EXPECT_TRUE(starts_with(refused.output, "usage: ostrel")) << arguments;
    }
}

// --- what analysis GUIs and tools read -------------------------------------------

// A king and a rook against a king: sixteen legal moves, fewer than some
// of the line counts asked for.
const char* SIXTEEN_MOVES = "7k/8/8/8/8/8/8/K5R1 w - - 0 1";
constexpr size_t SIXTEEN = 16;

// A score as a number that orders as the scores do: mates beyond every
// centipawn score, sooner mates further out.
long score_value(const std::string& info)
{
    std::vector<std::string> words = words_of(info);
    for (size_t i = 0; i + 2 < words.size(); i++) {
        if (words[i] != "score")
            continue;
        const long value = std::stol(words[i + 2]);
        if (words[i + 1] == "cp")
            return value;
        return value > 0 ? 1000000 - value : -1000000 - value;
    }
    ADD_FAILURE() << "no score in " << info;
    return 0;
}

// The info lines of one depth that carry a variation.
std::vector<std::string> lines_of_depth(const std::string& output, int depth)
{
    std::vector<std::string> found;
    for (const std::string& line : lines_starting(output, "info depth " + std::to_string(depth) + " "))
        if (!field(line, "pv").empty())
            found.push_back(line);
    return found;
}

struct LineCount {
    const char* value;  // of the MultiPV option
    size_t lines;       // shown at each depth
    bool refused;
};

// Each depth shows its best lines, best first, each led by another move,
// as many as asked for or as there are moves; at 1 the lines are the plain
// search's, without the word multipv.
TEST(UciAnalysis, MultiPvShowsTheBestLinesBestFirst)
{
    const LineCount counts[] = {{"1", 1, false}, {"3", 3, false}, {"256", SIXTEEN, false}, {"300", 1, true}};
    for (const LineCount& c : counts) {
        EngineRun run = run_engine_with(session(std::string("setoption name MultiPV value ") + c.value +
                                                "\nposition fen " + SIXTEEN_MOVES + "\ngo depth 4\n"));
        EXPECT_EQ(lines_starting(run.output, "info string refused MultiPV").size(), c.refused ? 1u : 0u)
            << c.value;
        for (int depth = 1; depth <= 4; depth++) {
            std::vector<std::string> lines = lines_of_depth(run.output, depth);
            if (c.lines == 1) {
                ASSERT_FALSE(lines.empty()) << c.value;
                for (const std::string& line : lines)
                    EXPECT_EQ(field(line, "multipv"), "") << line;
                continue;
            }
            // The last line of the search repeats the best one.
            if (depth == 4)
                lines.pop_back();
            ASSERT_EQ(lines.size(), c.lines) << c.value << " at depth " << depth << ":\n" << run.output;
            std::set<std::string> heads;
            for (size_t k = 0; k < lines.size(); k++) {
                EXPECT_EQ(field(lines[k], "multipv"), std::to_string(k + 1)) << lines[k];
                EXPECT_TRUE(heads.insert(field(lines[k], "pv")).second) << lines[k];
                if (k > 0) {
                    EXPECT_GE(score_value(lines[k - 1]), score_value(lines[k])) << lines[k];
                }
            }
            if (depth == 4) {
                EXPECT_EQ("bestmove " + field(lines[0], "pv"), lines_starting(run.output, "bestmove")[0]);
            }
        }
    }
}

// On the clock, with as many lines asked for as there are legal moves, an
// iteration's last pass has one move left: that line gets the move's own
// score, not the one that ends the deepening on a single legal move.
TEST(UciAnalysis, TheLastMoveLeftForALineKeepsItsOwnScore)
{
    // Black in check, with Kg7 and Kh7 alone.
    EngineRun run = run_engine_with(session("setoption name MultiPV value 3\nposition fen R6k/8/8/8/8/8/8/7K "
                                            "b - - 0 1\ngo wtime 2000 btime 2000\n"));
    const std::vector<std::string> infos = lines_starting(run.output, "info depth");
    ASSERT_FALSE(infos.empty()) << run.output;
    for (const std::string& info : infos) {
        if (field(info, "score") == "cp") {
            EXPECT_LT(std::abs(std::stoi(field(info, "cp"))), 2000) << info;
        }
    }
}

// A later line's moves were mostly searched by the passes before it, and
// the table answers for them: the line goes on with the table's moves,
// each legal where it stands.
TEST(UciAnalysis, LaterLinesShowTheirVariations)
{
    init_tables();
    const char* fens[] = {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};
    for (const char* fen : fens) {
        EngineRun run = run_engine_with(
            session(std::string("setoption name MultiPV value 4\nposition fen ") + fen + "\ngo depth 6\n"));
        for (int depth = 2; depth <= 6; depth++) {
            for (const std::string& line : lines_of_depth(run.output, depth)) {
                std::string bad;
                EXPECT_TRUE(line_is_legal(fen, line, bad)) << bad << " in " << line;
                const std::vector<std::string> words = words_of(line);
                const size_t pv = size_t(std::find(words.begin(), words.end(), "pv") - words.begin());
                EXPECT_GE(words.size() - pv - 1, 2u) << line;
            }
        }
    }
}

// Each line's score is the one its move gets when it is searched alone: a
// later line searched on a narrower window would show a bound instead.
TEST(UciAnalysis, EachLineHasItsMovesOwnScore)
{
    EngineRun all = run_engine_with(session(std::string("setoption name MultiPV value 256\nposition fen ") +
                                            SIXTEEN_MOVES + "\ngo depth 1\n"));
    std::vector<std::string> lines = lines_of_depth(all.output, 1);
    ASSERT_EQ(lines.size(), SIXTEEN + 1) << all.output;
    lines.pop_back();
    for (const std::string& line : lines) {
        const std::string move = field(line, "pv");
        EngineRun alone = run_engine_with(session(std::string("position fen ") + SIXTEEN_MOVES +
                                                  "\ngo depth 1 searchmoves " + move + "\n"));
        const std::string last = last_info(alone.output);
        EXPECT_EQ(field(last, "pv"), move) << last;
        EXPECT_EQ(score_value(last), score_value(line)) << move << ": " << line << " alone: " << last;
    }
}

struct ChosenMoves {
    const char* name;
    const char* go;
    std::set<std::string> searched;  // empty: every move
    const char* said;                // the info string's end, or nullptr
};

TEST(UciAnalysis, SearchmovesConfinesTheRootToTheLegalMovesNamed)
{
    const ChosenMoves cases[] = {
        {"two legal moves", "go depth 5 searchmoves a2a3 h2h4", {"a2a3", "h2h4"}, nullptr},
        {"before other words", "go searchmoves g1h3 depth 5", {"g1h3"}, nullptr},
        {"illegal and unreadable left out",
         "go depth 5 searchmoves e2e5 b1c3 e7e5 a2a3x",
         {"b1c3"},
         "left out what is no legal move here: e2e5 e7e5 a2a3x"},
        {"none left",
         "go depth 5 searchmoves e2e5 e1g1",
         {},
         "left out what is no legal move here: e2e5 e1g1; every move is searched"},
    };
    for (const ChosenMoves& c : cases) {
        EngineRun run = run_engine_with(session(std::string("position startpos\n") + c.go + "\n"));
        std::vector<std::string> said = lines_starting(run.output, "info string searchmoves");
        if (c.said) {
            ASSERT_EQ(said.size(), 1u) << c.name << ":\n" << run.output;
            EXPECT_NE(said[0].find(c.said), std::string::npos) << c.name << ": " << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << c.name << ":\n" << run.output;
        }
        std::vector<std::string> infos = lines_starting(run.output, "info depth");
        ASSERT_FALSE(infos.empty()) << c.name;
        std::set<std::string> heads;
        for (const std::string& info : infos)
            heads.insert(field(info, "pv"));
        if (c.searched.empty()) {
            EXPECT_GT(heads.size(), 1u) << c.name << ":\n" << run.output;
        } else {
            for (const std::string& head : heads)
                EXPECT_EQ(c.searched.count(head), 1u) << c.name << ": " << head;
        }
        EXPECT_EQ(field(last_info(run.output), "depth"), "5") << c.name;
    }

    // With several lines, no more lines than moves chosen.
    EngineRun run = run_engine_with(
        session("setoption name MultiPV value 3\nposition startpos\ngo depth 3 searchmoves a2a3 h2h4\n"));
    EXPECT_EQ(lines_of_depth(run.output, 2).size(), 2u) << run.output;
}

// A node limit that ends the first iteration answers with the best move
// found so far among the allowed ones: the chosen moves, and with several
// lines the best of the lines finished, as the whole first iteration finds.
TEST(UciAnalysis, ANodeLimitInTheFirstIterationAnswersTheBestSoFar)
{
    const std::string kiwipete =
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n";
    const std::string lines = "setoption name MultiPV value 5\n";
    const std::string best =
        lines_starting(run_engine_with(session(lines + kiwipete + "go depth 1\n")).output, "bestmove")[0];
    for (const char* nodes : {"2500", "4000", "5000", "6400"}) {
        EngineRun run = run_engine_with(session(lines + kiwipete + "go nodes " + nodes + "\n"));
        EXPECT_EQ(lines_starting(run.output, "bestmove")[0], best) << nodes << ":\n" << run.output;
        // The lines finished are shown, the move's last, with their scores.
        const std::string last = last_info(run.output);
        EXPECT_EQ(field(last, "depth"), "1") << nodes << ": " << last;
        EXPECT_FALSE(field(last, "score").empty()) << nodes << ": " << last;
        EXPECT_EQ("bestmove " + field(last, "pv"), best) << nodes << ": " << last;
    }
    // A weak level, whose few nodes end its first iteration of six lines
    // here, draws among the lines it finished, within its bound of the best.
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        EngineRun run = run_engine_with(session(std::string("setoption name Skill Level value 0\n") +
                                                "setoption name Skill Seed value " + seed + "\nucinewgame\n" +
                                                kiwipete + "go wtime 60000 btime 60000\n"));
        const std::string last = last_info(run.output);
        EXPECT_EQ(field(last, "depth"), "1") << seed << ": " << last;
        ASSERT_FALSE(field(last, "cp").empty()) << seed << ": " << last;
        std::vector<std::string> infos = lines_starting(run.output, "info depth 1 ");
        int best_score = -MATE_SCORE;
        for (const std::string& info : infos)
            if (!field(info, "cp").empty())
                best_score = std::max(best_score, std::stoi(field(info, "cp")));
        EXPECT_LE(best_score - std::stoi(field(last, "cp")), 177) << seed << ":\n" << run.output;
    }
    EngineRun run = run_engine_with(session("position startpos\ngo nodes 0 searchmoves h2h4\n"));
    EXPECT_EQ(lines_starting(run.output, "bestmove")[0], "bestmove h2h4") << run.output;
}

struct OnlyMove {
    const char* go;
    int deepest;  // 0: deeper than 1
};

// Black's one move walks into a mate: a limit the user chose searches it
// deep enough to see that; only the clock answers at once.
TEST(UciAnalysis, ASingleLegalMoveIsSearchedToTheUsersLimit)
{
    const OnlyMove cases[] = {{"depth 5", 5},
                              {"nodes 3000", 0},
                              {"movetime 100", 0},
                              {"mate 2", 3},
                              {"wtime 10000 btime 10000", 1}};
    for (const OnlyMove& c : cases) {
        EngineRun run = run_engine_with(
            session(std::string("position fen k7/2K5/8/8/8/8/8/7R b - - 0 1\ngo ") + c.go + "\n"));
        const std::string last = last_info(run.output);
        const int depth = std::stoi(field(last, "depth"));
        if (c.deepest > 0) {
            EXPECT_EQ(depth, c.deepest) << c.go << ": " << last;
        } else {
            EXPECT_GT(depth, 1) << c.go << ": " << last;
        }
        if (c.deepest != 1) {
            EXPECT_NE(last.find(" score mate -1 "), std::string::npos) << c.go << ": " << last;
        }
        EXPECT_EQ(lines_starting(run.output, "bestmove")[0], "bestmove a8a7") << c.go;
    }
}

struct GoPerftCase {
    const char* fen;
    int depth;
    uint64_t published;
    // Some of the root lines it lists.
    std::vector<std::string> listed;
};

// The leaves under each root move and their sum, as the published counts
// have them: every legal move, rook and bishop promotions included, each
// root move on a line of its own.
TEST(UciAnalysis, GoPerftCountsEveryLegalMove)
{
    const GoPerftCase cases[] = {
        {START_FEN, 3, 8902, {"e2e4: 600", "g1f3: 440"}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862, {"e1g1: 2059"}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467, {"c4c5: 1409"}},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 1, 24, {"g2g1q: 1", "g2g1r: 1", "g2h1b: 1", "g2f1n: 1"}},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3, 9483, {}},
    };
    for (const GoPerftCase& c : cases) {
        const std::string name = std::string(c.fen) + " depth " + std::to_string(c.depth);
        EngineRun run = run_engine_with(
            session(std::string("position fen ") + c.fen + "\ngo perft " + std::to_string(c.depth) + "\n"));
        std::vector<std::string> lines = lines_of(run.output);
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines.back(), "Nodes searched: " + std::to_string(c.published)) << name;
        // Each root move's line, and the lines' sum is the total.
        uint64_t sum = 0;
        int root_lines = 0;
        for (const std::string& line : lines) {
            const size_t colon = line.find(": ");
            if (colon == 4 || colon == 5) {
                sum += std::stoull(line.substr(colon + 2));
                root_lines++;
            }
        }
        EXPECT_EQ(sum, c.published) << name;
        if (c.depth == 1) {
            EXPECT_EQ(uint64_t(root_lines), c.published) << name;
        }
        for (const std::string& listed : c.listed)
            EXPECT_EQ(lines_starting(run.output, listed).size(), 1u) << name << ": " << listed;
    }

    // The count leaves the position as it found it: a search after it
    // counts what it would have counted without it.
    for (const char* fen : {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"}) {
        auto nodes_of_depth_6 = [fen](const char* before) {
            EngineRun searched =
                run_engine_with(session(std::string("position fen ") + fen + "\n" + before + "go depth 6\n"));
            return field(last_info(searched.output), "nodes");
        };
        EXPECT_EQ(nodes_of_depth_6("go perft 3\n"), nodes_of_depth_6("")) << fen;
    }
}

// "go perft" with no depth it can take counts nothing and starts no search:
// the refusal is all that follows, and the session reads on at once.
TEST(UciAnalysis, GoPerftWithoutADepthIsRefused)
{
    for (const char* go : {"go perft", "go perft 0", "go perft -2", "go perft x"}) {
        EngineRun run = run_engine_with(session(std::string("position startpos\n") + go + "\nisready\n"), 10);
        EXPECT_EQ(run.exit_status, 0) << go << ":\n" << run.output;
        EXPECT_EQ(lines_starting(run.output, "info string refused go perft").size(), 1u) << go << ":\n"
                                                                                         << run.output;
        EXPECT_EQ(lines_starting(run.output, "readyok").size(), 1u) << go;
        EXPECT_TRUE(lines_starting(run.output, "bestmove").empty()) << go;
        EXPECT_TRUE(lines_starting(run.output, "info depth").empty()) << go;
    }
}

// seldepth: a ply no shallower than the iteration and no deeper than a
// line can go; hashfull: thousandths, growing as a small table fills.
TEST(UciAnalysis, SeldepthAndHashfullAreInRange)
{
    EngineRun run = run_engine_with(session("setoption name Hash value 1\nposition startpos\ngo depth 11\n"));
    std::vector<std::string> infos = lines_starting(run.output, "info depth");
    ASSERT_GT(infos.size(), 11u);
    int fill = 0;
    for (const std::string& info : infos) {
        const int depth = std::stoi(field(info, "depth"));
        const int selective = std::stoi(field(info, "seldepth"));
        EXPECT_GE(selective, depth) << info;
        EXPECT_LT(selective, MAX_PLY) << info;
        const int hashfull = std::stoi(field(info, "hashfull"));
        EXPECT_GE(hashfull, fill) << info;
        EXPECT_LE(hashfull, 1000) << info;
        fill = hashfull;
    }
    EXPECT_GT(fill, 100) << last_info(run.output);
}

// A count of the move tree deep enough to take minutes ends at a stop,
// with an info string and no total; isready is answered meanwhile.
TEST_F(UciSession, GoPerftEndsAtAStop)
{
    send_line(engine, "position startpos");
    send_line(engine, "go perft 8");
    usleep(200 * 1000);
    send_line(engine, "isready");
    std::vector<std::string> lines = read_until(engine, "readyok", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "readyok");
    send_line(engine, "stop");
    lines = read_until(engine, "info string go perft stopped", 2000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "info string go perft stopped before its count was done");
    send_line(engine, "isready");
    lines = read_until(engine, "readyok", 2000);
    EXPECT_EQ(count_starting(lines, "Nodes searched"), 0);
    EXPECT_EQ(count_starting(lines, "readyok"), 1);
}

// After a second the root says which move it is on, and where that move
// stands among those it searches; a short search says nothing of it.
TEST_F(UciSession, CurrmoveIsToldOnceTheSearchHasRunASecond)
{
    init_tables();
    send_line(engine, "position startpos");
    send_line(engine, "go depth 4");
    EXPECT_EQ(count_starting(read_until(engine, "bestmove", 5000), "info currmove"), 0);

    // However slow the build, the root comes to its next move in time.
    send_line(engine, "go infinite");
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> lines = read_until(engine, "info currmove ", 20000);
    const auto told_at = std::chrono::steady_clock::now();
    send_line(engine, "stop");
    ASSERT_FALSE(lines.empty());
    // The engine reads its clock in whole milliseconds: its second may be
    // a millisecond short of one measured here.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(told_at - started).count(), 999);
    std::vector<std::string> words = words_of(lines.back());
    ASSERT_EQ(words.size(), 5u) << lines.back();
    EXPECT_EQ(words[1], "currmove") << lines.back();
    EXPECT_TRUE(all_legal(START_FEN, {words[2]})) << lines.back();
    EXPECT_EQ(words[3], "currmovenumber") << lines.back();
    EXPECT_GE(std::stoi(words[4]), 1) << lines.back();
    EXPECT_LE(std::stoi(words[4]), 20) << lines.back();
    EXPECT_FALSE(read_until(engine, "bestmove", 5000).empty());
}

}  // namespace

namespace {

// The root moves and their counts that "go perft 1" lists, each "MOVE: 1".
std::set<std::string> perft_moves(const std::string& output)
{
    std::set<std::string> moves;
    for (const std::string& line : lines_of(output))
        if (line.size() > 3 && line.compare(line.size() - 3, 3, ": 1") == 0)
            moves.insert(line.substr(0, line.size() - 3));
    return moves;
}

const std::string CHESS960_ON = "setoption name UCI_Chess960 value true\n";
// King b1 and rook a1: castling to the a-side mates, and the rook cannot
// reach d1 alone.
const char* CASTLING_MATES = "2rkr3/2p1p3/8/1B6/8/8/8/RK6 w A - 0 1";
// Kings on g1 and g8, rooks on b and h: the h-side castling moves only the
// rook, the a-side one takes the king past the rook's file.
const char* KINGS_ON_G = "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1";

// With UCI_Chess960 on, castling is written and read as the king taking
// its rook, in the standard game's squares too; off, as the king's move.
TEST(Uci, Chess960CastlingIsTheKingTakingItsOwnRook)
{
    const std::string corners = "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\ngo perft 1\n";
    std::set<std::string> on = perft_moves(run_engine_with(session(CHESS960_ON + corners)).output);
    EXPECT_TRUE(on.count("e1h1") && on.count("e1a1") && !on.count("e1g1") && !on.count("e1c1"));
    std::set<std::string> off = perft_moves(run_engine_with(session(corners)).output);
    EXPECT_TRUE(off.count("e1g1") && off.count("e1c1") && !off.count("e1h1") && !off.count("e1a1"));

    EngineRun run =
        run_engine_with(session(CHESS960_ON + "position fen " + CASTLING_MATES + "\ngo depth 2\n"));
    EXPECT_EQ(lines_starting(run.output, "bestmove"), std::vector<std::string>{"bestmove b1a1"})
        << run.output;
    EXPECT_EQ(field(last_info(run.output), "pv"), "b1a1");

    run = run_engine_with(session(CHESS960_ON + "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n"
                                                "go depth 3 searchmoves e1h1\n"));
    EXPECT_EQ(lines_starting(run.output, "bestmove"), std::vector<std::string>{"bestmove e1h1"})
        << run.output;

    // Both sides castle in the moves of the position: White's king to c1
    // and rook to d1, Black's rook alone to f8. Debian's stockfish counts
    // 22 moves after them.
    run = run_engine_with(
        session(CHESS960_ON + "position fen " + KINGS_ON_G + " moves g1b1 g8h8\ngo perft 1\n"));
    EXPECT_TRUE(lines_starting(run.output, "info string").empty()) << run.output;
    std::set<std::string> after = perft_moves(run.output);
    EXPECT_EQ(after.size(), 22u);
    EXPECT_TRUE(after.count("d1d8") && after.count("c1d2") && !after.count("g1h1"));
}

// Shuffled starts are read in X-FEN and Shredder-FEN with the option on; a
// right whose king or rook is not there is refused with its reason. Off,
// a shuffled start whose castling is the standard game's is still taken.
TEST(Uci, Chess960FensAreTakenInBothFormsOrRefusedWithAReason)
{
    for (const char* fen : {"bnnbrkrq/pppppppp/8/8/8/8/PPPPPPPP/BNNBRKRQ w KQkq - 0 1",
                            "bnnbrkrq/pppppppp/8/8/8/8/PPPPPPPP/BNNBRKRQ w GEge - 0 1"}) {
        // Debian's stockfish counts 10076 leaves at depth 3.
        EngineRun run = run_engine_with(session(CHESS960_ON + "position fen " + fen + "\ngo perft 3\n"));
        EXPECT_EQ(lines_starting(run.output, "Nodes searched"),
                  std::vector<std::string>{"Nodes searched: 10076"})
            << fen;
    }
    EngineRun run =
        run_engine_with(session(CHESS960_ON + "position fen 4k3/8/8/8/8/8/8/4K3 w K - 0 1\ngo depth 1\n"));
    EXPECT_EQ(lines_starting(run.output,
                             "info string refused position: FEN: a castling right names no king and "
                             "rook of that side on its back rank")
                  .size(),
              1u)
        << run.output;
    EXPECT_EQ(lines_starting(run.output, "bestmove"), std::vector<std::string>{"bestmove 0000"});

    run = run_engine_with(
        session("position fen bnnbrkrq/pppppppp/8/8/8/8/PPPPPPPP/BNNBRKRQ w - - 0 1\ngo depth 1\n"));
    EXPECT_TRUE(lines_starting(run.output, "info string").empty()) << run.output;
    EXPECT_EQ(lines_starting(run.output, "bestmove 0000").size(), 0u);
    run = run_engine_with(session(std::string("position fen ") + KINGS_ON_G + "\ngo depth 1\n"));
    EXPECT_EQ(
        lines_starting(run.output, "info string refused position: FEN: a castling character is none of KQkq-")
            .size(),
        1u)
        << run.output;
}

// The option changes no search of the standard game: the same nodes at
// every depth, though a castling move in a line is written its own way.
// Only the lines with a score count: a line of the counters alone comes
// after a second on the clock, with the nodes searched by then, and a slow
// build (a sanitizer's) writes some.
TEST(Uci, Chess960SearchesTheStandardStartAlike)
{
    auto searched = [](const std::string& options) {
        EngineRun run =
            run_engine_with(session(options + "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6\n"
                                              "go depth 8\n"));
        std::vector<std::string> lines;
        for (const std::string& line : lines_starting(run.output, "info depth"))
            if (line.find(" score ") != std::string::npos)
                lines.push_back(field(line, "depth") + " " + field(line, "nodes"));
        return lines;
    };
    const std::vector<std::string> off = searched("");
    EXPECT_GT(off.size(), 8u);
    EXPECT_EQ(searched(CHESS960_ON), off);
}

}  // namespace
