// Whole games through the real binary: the engine's moves, its report
// lines, the result lines, and a game between two engines.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "engine_output.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

class Games : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }

    static std::vector<Turn> play(const std::string& script) { return play_script(script); }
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
    // White's b7 pawn takes the a8 rook and promotes. By depth: on a clock
    // a slow machine could cut the first iteration and play another move.
    std::vector<Turn> turns = play("force\na2a4\nb7b5\na4b5\na7a6\nb5a6\nc8b7\na6b7\ng8f6\nsd 2\ngo\nquit\n");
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
    std::vector<Turn> turns = play("new\nxboard\ne2e4\nping 7\nresult 1-0\nd2d4\nquit\n");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_TRUE(all_legal(START_FEN, {"e2e4", turns[0].move, "d2d4", turns[1].move}));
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
