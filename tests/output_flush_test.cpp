// Protocol 1's output reaches a GUI that reads whole lines as soon as it is
// written: the banner before any input, each report line while the search
// goes on, not when the next line begins.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine_output.h"
#include "engine_process.h"

namespace {

using Clock = std::chrono::steady_clock;

long ms_between(Clock::time_point a, Clock::time_point b)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

TEST(Flush, BannerBeforeAnyInput)
{
    EngineChild engine;
    ASSERT_TRUE(start_engine(engine));
    std::string line;
    ASSERT_TRUE(read_line(engine, line, 2000));
    EXPECT_EQ(line, "Ostrel Ver. 0.172 QZ ");
    stop_engine(engine);
}

// A report line's own time field says when it was written; it must arrive
// then, while the deeper iterations that follow take visible time.
TEST(Flush, EachReportLineArrivesWhenItIsWritten)
{
    EngineChild engine;
    ASSERT_TRUE(start_engine(engine));
    std::string line;
    ASSERT_TRUE(read_line(engine, line, 2000));
    send_line(engine, "new");
    send_line(engine, "force");
    send_line(engine, "level 40 5 0");
    send_line(engine, "time 12000");  // three seconds for this move
    send_line(engine, "go");
    int late_lines = 0, lines_after_a_pause = 0;
    bool first = true;
    Clock::time_point search_start, previous;
    while (read_line(engine, line, 10000) && line.rfind("move ", 0) != 0) {
        const Clock::time_point arrived = Clock::now();
        if (!is_report_line(line))
            continue;
        const long written_ms = std::stol(line.substr(11, 8)) * 10;
        // The first line comes within the search's first centiseconds: the
        // search began about when it arrived.
        if (first)
            search_start = previous = arrived - std::chrono::milliseconds(written_ms);
        first = false;
        if (ms_between(search_start, arrived) > written_ms + 150)
            late_lines++;
        if (ms_between(previous, arrived) > 200)
            lines_after_a_pause++;
        previous = arrived;
    }
    EXPECT_EQ(late_lines, 0);
    // The test means something only if iterations took visible time.
    EXPECT_GE(lines_after_a_pause, 1);
    stop_engine(engine);
}

}  // namespace
