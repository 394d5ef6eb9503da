// Two engines play fast games relayed with a real clock, as a GUI keeps it:
// each engine's clock runs from the moment the other's move is sent until
// its own arrives, it is told its clock with "time" before every move, and
// every 40 moves it gets the control's time again. It must never run out.
#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "engine_output.h"
#include "engine_process.h"
#include "position/position.h"

namespace {

struct TimeControl {
    const char* level_line;
    double control_ms;  // for each 40 moves
    int moves_each;     // moves each engine makes in the test
};

struct Clock {
    double left_ms;
    int moves;
};

class ClockRelay : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }
};

void start_game(EngineChild (&engines)[2], Clock (&clocks)[2], const TimeControl& control)
{
    for (int side = WHITE; side <= BLACK; side++) {
        // A GUI sends the level with every new game: the engine counts its
        // moves to the control from there.
        send_line(engines[side], "new");
        send_line(engines[side], control.level_line);
        clocks[side] = Clock{control.control_ms, 0};
    }
    set_fen(START_FEN);
}

std::string centiseconds(double ms) { return std::to_string(long(ms / 10)); }

// Plays until each engine has made its moves; returns the least time any
// engine had left after a move.
double relay(const TimeControl& control)
{
    EngineChild engines[2];
    EXPECT_TRUE(start_engine(engines[WHITE]));
    EXPECT_TRUE(start_engine(engines[BLACK]));
    Clock clocks[2];
    start_game(engines, clocks, control);
    double least_left_ms = control.control_ms;
    std::string last_move = "go";
    int moves_made = 0;
    while (moves_made < 2 * control.moves_each) {
        int mover = side_to_move;
        send_line(engines[mover], "time " + centiseconds(clocks[mover].left_ms));
        send_line(engines[mover], "otim " + centiseconds(clocks[mover ^ 1].left_ms));
        auto sent = std::chrono::steady_clock::now();
        send_line(engines[mover], last_move);
        std::string move, result;
        if (!next_move(engines[mover], move, result)) {
            ADD_FAILURE() << "no answer after " << moves_made << " moves";
            break;
        }
        double elapsed_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
        if (!result.empty()) {
            EXPECT_EQ(legal_move_count(), 0) << result;
            start_game(engines, clocks, control);
            last_move = "go";
            continue;
        }
        Clock& clock = clocks[mover];
        clock.left_ms -= elapsed_ms;
        EXPECT_GT(clock.left_ms, 0) << "lost on time at move " << clock.moves + 1 << " of "
                                    << control.level_line;
        least_left_ms = std::min(least_left_ms, clock.left_ms);
        if (++clock.moves % 40 == 0)
            clock.left_ms += control.control_ms;
        if (enter_move(move.c_str()) != 1) {
            ADD_FAILURE() << "illegal move " << move;
            break;
        }
        last_move = move;
        moves_made++;
    }
    for (EngineChild& engine : engines) {
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
    return least_left_ms;
}

TEST_F(ClockRelay, FortyMovesInFiveSeconds)
{
    // Budgets near 120 ms; past one control, so the clock is topped up once.
    RecordProperty("least_left_ms", int(relay(TimeControl{"level 40 0:05 0", 5000, 44})));
}

TEST_F(ClockRelay, FortyMovesInOneSecond)
{
    // Budgets near 25 ms, over two controls.
    RecordProperty("least_left_ms", int(relay(TimeControl{"level 40 0:01 0", 1000, 84})));
}

}  // namespace
