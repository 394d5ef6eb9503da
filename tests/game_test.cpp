// Whole games through the real binary: the engine's moves, its report
// lines, the result lines, and a game between two engines.
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

const std::string BANNER = "Ostrel Ver. 0.172 QZ ";

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool is_report_line(const std::string& line)
{
    static const std::regex format(
        R"([ \d]\d  [ \-\d]{5}-?\d [ \d]{7}\d [ \d]{11}\d ([a-h][1-8][a-h][1-8][qrbn]? )*)");
    return std::regex_match(line, format);
}

// What one engine turn printed: its report lines, one cut line, then a move
// or a result.
struct Turn {
    int report_lines = 0;
    int cut_lines = 0;
    std::string move;    // without "move " and the trailing blank
    std::string result;  // a result line, when the game ended
};

std::vector<Turn> turns_of(const std::string& output, std::vector<std::string>& stray)
{
    std::vector<Turn> turns;
    Turn turn;
    for (const std::string& line : lines_of(output)) {
        if (line == BANNER)
            continue;
        if (is_report_line(line)) {
            turn.report_lines++;
        } else if (line.rfind("cut ", 0) == 0) {
            turn.cut_lines++;
        } else if (line.rfind("move ", 0) == 0 && line.size() >= 10 && line.back() == ' ') {
            turn.move = line.substr(5, line.size() - 6);
            turns.push_back(turn);
            turn = Turn{};
        } else if (line == "1-0 {White Mates}" || line == "0-1 {Black Mates}" || line == "1/2-1/2 {Draw}") {
            turn.result = line;
            turns.push_back(turn);
            turn = Turn{};
        } else {
            stray.push_back(line);
        }
    }
    return turns;
}

class Games : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }

    // Runs the script; returns the engine's turns, failing on any line that
    // is neither a banner, report, cut, move nor result line.
    static std::vector<Turn> play(const std::string& script)
    {
        EngineRun run = run_engine_with(script);
        EXPECT_EQ(run.exit_status, 0) << script;
        EXPECT_EQ(run.output.rfind(BANNER + "\n", 0), 0u) << run.output;
        std::vector<std::string> stray;
        std::vector<Turn> turns = turns_of(run.output, stray);
        EXPECT_TRUE(stray.empty()) << "unexpected line: " << (stray.empty() ? "" : stray[0]);
        for (const Turn& turn : turns)
            EXPECT_EQ(turn.cut_lines, 1);
        return turns;
    }

    // Replays moves typed into the library's position; false at the first
    // that is not legal there.
    static bool all_legal(const char* fen, const std::vector<std::string>& moves)
    {
        set_fen(fen);
        for (const std::string& move : moves)
            if (!enter_move(move.c_str()))
                return false;
        return true;
    }
};

TEST_F(Games, NewThenAMoveIsAnsweredForBlack)
{
    std::vector<Turn> turns = play("new\ntime 500\nlevel 40 5 0\ne2e4\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_GE(turns[0].report_lines, 1);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", turns[0].move})) << turns[0].move;
}

TEST_F(Games, PrefixesActAsTheirCommands)
{
    // "newgame" is "new": the engine answers for black; "gone" is "go".
    std::vector<Turn> turns = play("newgame\ne2e4\nforce\nd2d4\ngone\nquitting\ne7e5\n");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", turns[0].move, "d2d4", turns[1].move}));
}

TEST_F(Games, GoAtStartUpMovesForWhite)
{
    std::vector<Turn> turns = play("time 300\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(all_legal(START_FEN, {turns[0].move})) << turns[0].move;
}

TEST_F(Games, WithoutAClockTheEngineStillMoves)
{
    std::vector<Turn> turns = play("new\ne2e4\nd2d4\ntime 0\nb1c3\nquit\n");
    ASSERT_EQ(turns.size(), 3u);
    std::vector<std::string> game = {"e2e4", turns[0].move, "d2d4", turns[1].move, "b1c3", turns[2].move};
    EXPECT_TRUE(all_legal(START_FEN, game));
}

TEST_F(Games, ForceModeGameThenGo)
{
    std::vector<Turn> turns = play("force\ne2e4\ne7e5\ng1f3\ntime 300\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", "e7e5", "g1f3", turns[0].move}));
}

TEST_F(Games, MatedEngineAnnouncesTheResultAndPlaysBlackNext)
{
    // Fool's mate: white to move and mated; then a new game, engine black.
    std::vector<Turn> turns = play("force\nf2f3\ne7e5\ng2g4\nd8h4\ngo\ne2e4\nquit\n");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].result, "0-1 {Black Mates}");
    EXPECT_EQ(turns[0].report_lines, 0);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", turns[1].move})) << turns[1].move;
}

TEST_F(Games, MatedBlackEngine)
{
    // Scholar's mate, black to move and mated.
    std::vector<Turn> turns = play("force\ne2e4\ne7e5\nf1c4\nb8c6\nd1h5\ng8f6\nh5f7\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].result, "1-0 {White Mates}");
}

TEST_F(Games, StalemateIsADraw)
{
    // The shortest known stalemate, black to move.
    std::vector<Turn> turns =
        play("force\ne2e3\na7a5\nd1h5\na8a6\nh5a5\nh7h5\nh2h4\na6h6\na5c7\nf7f6\nc7d7\ne8f7\nd7b7\n"
             "d8d3\nb7b8\nd3h7\nb8c8\nf7g6\nc8e6\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].result, "1/2-1/2 {Draw}");
}

TEST_F(Games, PromotionIsAnnouncedWithItsLetter)
{
    // White's b7 pawn takes the a8 rook and promotes.
    std::vector<Turn> turns =
        play("force\na2a4\nb7b5\na4b5\na7a6\nb5a6\nc8b7\na6b7\ng8f6\ntime 200\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].move, "b7a8q");
}

TEST_F(Games, UnderPromotionEnteredThenGo)
{
    std::vector<std::string> moves = {"a2a4", "b7b5", "a4b5", "a7a6", "b5a6",
                                      "c8b7", "a6b7", "g8f6", "b7a8r"};
    std::string script = "force\n";
    for (const std::string& move : moves)
        script += move + "\n";
    std::vector<Turn> turns = play(script + "time 100\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    moves.push_back(turns[0].move);
    EXPECT_TRUE(all_legal(START_FEN, moves)) << turns[0].move;
    EXPECT_EQ(board[A8].kind, ROOK);
}

TEST_F(Games, AGameOfThousandsOfPliesInForceMode)
{
    // Knights out and back: the game's key list must keep its newest keys
    // and stay inside its bounds however long the game grows.
    const char* shuffle[] = {"g1f3\n", "g8f6\n", "f3g1\n", "f6g8\n"};
    std::string script = "force\n";
    for (int ply = 0; ply < 4000; ply++)
        script += shuffle[ply % 4];
    std::vector<Turn> turns = play(script + "e2e4\ntime 50\ngo\nquit\n");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", turns[0].move})) << turns[0].move;
}

TEST_F(Games, CommandsSentDuringAGameAreNotPlayed)
{
    std::vector<Turn> turns = play("new\nxboard\nprotover 2\ne2e4\nping 7\nresult 1-0\nd2d4\nquit\n");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", turns[0].move, "d2d4", turns[1].move}));
}

// Sends moves to an engine one at a time and collects its replies.
bool next_move(EngineChild& engine, std::string& move, std::string& result)
{
    for (std::string line; read_line(engine, line, 20000);) {
        if (line.rfind("move ", 0) == 0) {
            move = line.substr(5, line.size() - 6);
            return true;
        }
        if (line.find("Mates}") != std::string::npos || line == "1/2-1/2 {Draw}") {
            result = line;
            return true;
        }
    }
    return false;
}

// Milliseconds from sending a move until the engine's answer arrives.
long answer_time_ms(EngineChild& engine, const std::string& move, std::string& reply)
{
    auto start = std::chrono::steady_clock::now();
    send_line(engine, move);
    std::string result;
    if (!next_move(engine, reply, result) || !result.empty())
        return -1;
    auto elapsed = std::chrono::steady_clock::now() - start;
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

TEST_F(Games, SearchesKeepToTheirBudget)
{
    EngineChild engine;
    ASSERT_TRUE(start_engine(engine));
    send_line(engine, "new");
    send_line(engine, "level 40 5 0");
    send_line(engine, "time 6000");
    // The engine answers no command, so give it time to start up and clear
    // its table before the clock of the test starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::string reply;
    long first = answer_time_ms(engine, "e2e4", reply);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 60000 / 41 + 60);  // the budget, and a little for the pipes
    std::vector<std::string> game = {"e2e4", reply};

    // No clock left: a legal move at once.
    send_line(engine, "time 0");
    long second = answer_time_ms(engine, "d2d4", reply);
    EXPECT_GE(second, 0);
    EXPECT_LE(second, 100);
    game.push_back("d2d4");
    game.push_back(reply);
    EXPECT_TRUE(all_legal(START_FEN, game));
    send_line(engine, "quit");
    EXPECT_EQ(stop_engine(engine), 0);
}

TEST_F(Games, AGuiInterruptDoesNotEndTheEngine)
{
    // xboard sends SIGINT right after each move of an engine that has not
    // asked it not to, before the clocks and the opponent's reply; one at
    // start-up too, before the engine has moved at all.
    EngineChild engine;
    ASSERT_TRUE(start_engine(engine));
    send_line(engine, "new");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(engine.pid, SIGINT), 0);
    // From the start no black move can give check, so d2d4 is legal in
    // any game of two plies.
    std::vector<std::string> game;
    for (const char* move : {"e2e4", "d2d4"}) {
        std::string reply;
        ASSERT_GE(answer_time_ms(engine, move, reply), 0);
        game.push_back(move);
        game.push_back(reply);
        ASSERT_EQ(kill(engine.pid, SIGINT), 0);
        send_line(engine, "time 1000");
        send_line(engine, "otim 1000");
    }
    EXPECT_TRUE(all_legal(START_FEN, game));
    send_line(engine, "new");
    std::string reply;
    EXPECT_GE(answer_time_ms(engine, "e2e4", reply), 0);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", reply}));
    send_line(engine, "quit");
    EXPECT_EQ(stop_engine(engine), 0);
}

int legal_move_count()
{
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    int in_check = side_in_check(side_to_move);
    int legal = 0;
    for (int i = 0; i < count; i++) {
        if (make_move(list[i], in_check)) {
            legal++;
            unmake_move(list[i]);
        }
    }
    return legal;
}

void start_relayed_game(EngineChild (&engines)[2])
{
    for (EngineChild& engine : engines) {
        send_line(engine, "new");
        send_line(engine, "time 100");
    }
    send_line(engines[WHITE], "go");
    set_fen(START_FEN);
}

// Every move either engine makes is checked here and passed to the other;
// a game that ends in mate or stalemate is followed by a new one until
// enough plies have been played.
TEST_F(Games, TwoEnginesPlayGamesRelayedMoveByMove)
{
    EngineChild engines[2];
    ASSERT_TRUE(start_engine(engines[WHITE]));
    ASSERT_TRUE(start_engine(engines[BLACK]));
    for (EngineChild& engine : engines)
        send_line(engine, "level 0 1 0");
    start_relayed_game(engines);

    const int plies_to_play = 120;
    for (int plies = 0; plies < plies_to_play;) {
        int mover = side_to_move;
        std::string move, result;
        ASSERT_TRUE(next_move(engines[mover], move, result)) << "no answer at ply " << plies;
        if (!result.empty()) {
            EXPECT_EQ(legal_move_count(), 0) << result;
            start_relayed_game(engines);
            continue;
        }
        ASSERT_EQ(enter_move(move.c_str()), 1) << "illegal move " << move << " at ply " << plies;
        send_line(engines[mover ^ 1], "time 100");
        send_line(engines[mover ^ 1], move);
        plies++;
    }
    for (EngineChild& engine : engines) {
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
}

}  // namespace
