// The command reader and the engine settings, driven line by line.
#include <gtest/gtest.h>

#include "driver/session.h"
#include "driver/xboard1/xboard1.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/search.h"

namespace {

// Feeds single lines to handle_line inside the test process and checks the LineOutcome it returns
// together with the globals it changes: engine_side, game_key_count and session.time_control.
// Those globals outlive a test, so SetUp puts back the start position and zeroes the clock fields
// before each one. It does not assign engine_side itself; tests set that where its earlier value
// matters.
class CommandReader : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }
    void SetUp() override
    {
        set_fen(START_FEN);
        session.time_control.clock_ms = 0;
        session.time_control.level_moves = 0;
        session.time_control.moves_left = 0;
    }
};

TEST_F(CommandReader, QuitAndGoArePrefixes)
{
    EXPECT_EQ(handle_line("quit\n"), LineOutcome::QUIT);
    EXPECT_EQ(handle_line("quitting\n"), LineOutcome::QUIT);
    EXPECT_EQ(handle_line("go\n"), LineOutcome::ENGINE_MAY_MOVE);
    EXPECT_EQ(engine_side, WHITE);
    // Clears the WHITE left by "go", so the last check can pass only if "gone" sets the side
    // itself.
    engine_side = 3;
    EXPECT_EQ(handle_line("gone\n"), LineOutcome::ENGINE_MAY_MOVE);
    EXPECT_EQ(engine_side, WHITE);
}

TEST_F(CommandReader, ForceAndNewSetTheEngineSide)
{
    engine_side = WHITE;
    EXPECT_EQ(handle_line("force\n"), LineOutcome::READ_NEXT);
    EXPECT_EQ(engine_side, 3);
    EXPECT_EQ(handle_line("newgame\n"), LineOutcome::READ_NEXT);
    EXPECT_EQ(engine_side, BLACK);
    EXPECT_EQ(game_key_count, 0);
}

TEST_F(CommandReader, TimeIsGivenInCentiseconds)
{
    EXPECT_EQ(handle_line("time 6000\n"), LineOutcome::READ_NEXT);
    // The clock is kept in milliseconds, ten to the centisecond: 6000 becomes 60000, and 12.5
    // becomes 125, so fractions count.
    EXPECT_DOUBLE_EQ(session.time_control.clock_ms, 60000.0);
    handle_line("time 12.5\n");
    EXPECT_DOUBLE_EQ(session.time_control.clock_ms, 125.0);
    // Unreadable or unusable numbers change nothing.
    for (const char* line : {"time\n", "time abc\n", "timeout 5\n", "time nan\n", "time inf\n"}) {
        handle_line(line);
        EXPECT_DOUBLE_EQ(session.time_control.clock_ms, 125.0) << line;
    }
}

struct LevelCase {
    const char* line;
    int moves_left;
    int level_moves;
};

TEST_F(CommandReader, LevelSetsTheControl)
{
    // Order matters, as the cases share one time control: "levelx" expects the 40 and 0 left by
    // "level -3". A move count of zero or less gives 40 moves left and level_moves 0.
    const LevelCase cases[] = {
        {"level 40 5 0\n", 40, 40}, {"level 0 5 0\n", 40, 0}, {"level 2 1 0\n", 2, 2},
        {"level -3 1 0\n", 40, 0},  {"levelx\n", 40, 0},  // unreadable: unchanged from the line before
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(handle_line(c.line), LineOutcome::READ_NEXT);
        EXPECT_EQ(session.time_control.moves_left, c.moves_left) << c.line;
        EXPECT_EQ(session.time_control.level_moves, c.level_moves) << c.line;
    }
}

TEST_F(CommandReader, SettingsSurviveNew)
{
    handle_line("level 40 5 0\n");
    handle_line("time 500\n");
    handle_line("new\n");
    EXPECT_EQ(session.time_control.level_moves, 40);
    EXPECT_EQ(session.time_control.moves_left, 40);
    EXPECT_DOUBLE_EQ(session.time_control.clock_ms, 5000.0);
}

}  // namespace
