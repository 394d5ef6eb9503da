// Input a GUI or a person may send by mistake: numbers out of range, clocks
// that are no number, odd bytes and line ends, and lines longer than the
// reader's buffer. The engine must ignore what it cannot use and go on.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "driver/xboard1/xboard1.h"
#include "engine_output.h"
#include "position/position.h"
#include "search/clock.h"

namespace {

constexpr double CLOCK_BEFORE = 1234.0;

struct TimeCase {
    std::string line;
    bool changes;
    double clock_ms;  // when it changes
};

TEST(BadInput, TimeTakesOnlyAFiniteClock)
{
    const TimeCase cases[] = {
        {"time 100\n", true, 1000.0},
        {"time -50\n", true, -500.0},
        {"time 12.5x\n", true, 125.0},
        {"time\t7\r\n", true, 70.0},
        {"time5\n", true, 50.0},
        {"time 0x10\n", true, 160.0},
        {"time 1e-400\n", true, 0.0},
        {"time 1.7e307\n", true, 1.7e308},
        {"time nan\n", false, 0},
        {"time -nan\n", false, 0},
        {"time inf\n", false, 0},
        {"time -infinity\n", false, 0},
        {"time 1e308\n", false, 0},  // finite, but not once it is milliseconds
        {"time -1e308\n", false, 0},
        {"time 1e999\n", false, 0},
        {"time -1e999\n", false, 0},
        {"time 0x1p99999\n", false, 0},
        {"time " + std::string(310, '9') + "\n", false, 0},
        {"time\n", false, 0},
        {"time abc\n", false, 0},
        {"time 0x\n", false, 0},
        {"timeout 5\n", false, 0},
    };
    for (const TimeCase& c : cases) {
        session.time_control.clock_ms = CLOCK_BEFORE;
        EXPECT_EQ(handle_line(c.line.c_str()), LineOutcome::READ_NEXT) << c.line;
        EXPECT_DOUBLE_EQ(session.time_control.clock_ms, c.changes ? c.clock_ms : CLOCK_BEFORE) << c.line;
    }
}

struct LevelCase {
    const char* line;
    bool changes;
    int moves_left;  // when it changes
    int level_moves;
};

TEST(BadInput, LevelTakesOnlyANumberThatFitsAnInt)
{
    const LevelCase cases[] = {
        {"level 40 5 0\n", true, 40, 40},
        {"level 2147483647 5 0\n", true, INT_MAX, INT_MAX},
        {"level -2147483648 5 0\n", true, 40, 0},
        {"level 0\r\n", true, 40, 0},
        {"level 2147483648 5 0\n", false, 0, 0},
        {"level -2147483649 5 0\n", false, 0, 0},
        {"level 4294967336 5 0\n", false, 0, 0},  // 2^32 + 40 must not read as 40
        {"level 99999999999999999999 5 0\n", false, 0, 0},
        {"level x\n", false, 0, 0},
        {"level -\n", false, 0, 0},
    };
    for (const LevelCase& c : cases) {
        session.time_control.moves_left = 7;
        session.time_control.level_moves = 7;
        EXPECT_EQ(handle_line(c.line), LineOutcome::READ_NEXT) << c.line;
        EXPECT_EQ(session.time_control.moves_left, c.changes ? c.moves_left : 7) << c.line;
        EXPECT_EQ(session.time_control.level_moves, c.changes ? c.level_moves : 7) << c.line;
    }
}

enum class Reports { NONE, SOME };

struct ProtocolCase {
    const char* name;
    std::string input;
    std::vector<std::string> typed;  // the moves played before the engine's answer
    int answers;                     // 0 or 1
    Reports reports;                 // of the answer: NONE when the clock stopped the search at once
};

// A negative clock makes the engine answer at once, before its first report
// line: so a bad line that kept it shows as an answer without reports, and
// one that replaced it by an unbounded clock shows as a hang.
const std::string NEW_NEGATIVE = "new\ntime -100\n";

std::string filler(int length)
{
    std::string text;
    for (int i = 0; i < length; i++)
        text += i % 3 ? 'z' : '\xff';
    return text;
}

TEST(BadInput, ProtocolLinesTheReaderMustSurvive)
{
    init_tables();
    const ProtocolCase cases[] = {
        {"carriage return and newline", "new\r\ntime -100\r\ne2e4\r\nquit\r\n", {"e2e4"}, 1, Reports::NONE},
        {"carriage returns alone do not end a line", "new\re2e4\rquit\r", {}, 0, Reports::NONE},
        {"a NUL byte ends the text of a line",
         NEW_NEGATIVE + std::string("\0d2d4\ne2e4\0garbage\n", 19),
         {"e2e4"},
         1,
         Reports::NONE},
        {"bytes above 127", NEW_NEGATIVE + "\x80\xff\xfe\n\xe9\xe8\ne2e4\xff\n", {"e2e4"}, 1, Reports::NONE},
        {"255 characters, then the newline as a line of its own",
         NEW_NEGATIVE + std::string(255, 'x') + "\ne2e4\n",
         {"e2e4"},
         1,
         Reports::NONE},
        {"256 characters: quit cut in two is no quit",
         NEW_NEGATIVE + std::string(252, 'x') + "quit\ne2e4\n",
         {"e2e4"},
         1,
         Reports::NONE},
        {"a move that starts the second piece is played",
         NEW_NEGATIVE + std::string(255, 'x') + "e2e4\n",
         {"e2e4"},
         1,
         Reports::NONE},
        {"10,000 characters", NEW_NEGATIVE + filler(10000) + "\ne2e4\n", {"e2e4"}, 1, Reports::NONE},
        {"a negative clock answers at once", NEW_NEGATIVE + "e2e4\n", {"e2e4"}, 1, Reports::NONE},
        {"go with a negative clock", "time -1\ngo\n", {}, 1, Reports::NONE},
        {"time nan", NEW_NEGATIVE + "time nan\ne2e4\n", {"e2e4"}, 1, Reports::NONE},
        {"time -nan", NEW_NEGATIVE + "time -nan\ne2e4\n", {"e2e4"}, 1, Reports::NONE},
        {"time inf", NEW_NEGATIVE + "time inf\ne2e4\n", {"e2e4"}, 1, Reports::NONE},
        {"time 1e308", NEW_NEGATIVE + "time 1e308\ne2e4\n", {"e2e4"}, 1, Reports::NONE},
        {"time 1e999", NEW_NEGATIVE + "time 1e999\ne2e4\n", {"e2e4"}, 1, Reports::NONE},
        // 12 s lie above the reserve the clock keeps for the moves to come,
        // so the search has time to report.
        {"time -inf keeps a usable clock", "new\ntime 1200\ntime -inf\ne2e4\n", {"e2e4"}, 1, Reports::SOME},
        {"time -1e999 keeps a usable clock",
         "new\ntime 1200\ntime -1e999\ne2e4\n",
         {"e2e4"},
         1,
         Reports::SOME},
        {"a level out of range",
         NEW_NEGATIVE + "level 99999999999999999999 5 0\ne2e4\n",
         {"e2e4"},
         1,
         Reports::NONE},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Turn> turns = play_script(c.input);
        ASSERT_EQ(int(turns.size()), c.answers);
        if (c.answers == 0)
            continue;
        EXPECT_EQ(turns[0].report_lines > 0, c.reports == Reports::SOME);
        std::vector<std::string> game = c.typed;
        game.push_back(turns[0].move);
        EXPECT_TRUE(all_legal(START_FEN, game)) << turns[0].move;
    }
}

}  // namespace
