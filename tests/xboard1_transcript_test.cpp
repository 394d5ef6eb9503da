// The engine as a GUI sees it: the real binary, a scripted standard input,
// and its standard output compared byte for byte.
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

const std::string BANNER = "Ostrel Ver. 0.172 QZ \n";

struct SilentScript {
    const char* name;
    std::string input;
};

// Scripts that end the program before the engine has anything to say.
TEST(Protocol, ScriptsThatPrintOnlyTheBanner)
{
    const SilentScript scripts[] = {
        {"quit", "quit\n"},
        {"end of input", ""},
        {"quitting", "quitting\n"},
        {"quit without newline", "quit"},
        {"settings then quit", "time 6000\nlevel 40 5 0\nlevel 0 5 0\nforce\nnew\nforce\nquit\n"},
        {"garbage", "hello\n\n   \ne2e5\nE2E4\nzzzz\n\x01\x02\x7f\xff\nquit\n"},
        // "protover 2" is no longer ignored: it begins protocol 2, whose
        // transcripts are in xboard2_test.cpp. Without it, "ping" is one
        // more unknown word.
        {"ignored commands", "xboard\nping 1\nresult 1-0 {x}\npost\nhard\n.\n?\nundo\nquit\n"},
        {"moves in force mode", "force\ne2e4\ne7e5\ng1f3\nquit\n"},
        {"a move at start-up is not answered", "e2e4\nquit\n"},
        {"text after quit is never read", "quit\ngo\n"},
    };
    for (const SilentScript& s : scripts) {
        EngineRun run = run_engine_with(s.input);
        EXPECT_EQ(run.exit_status, 0) << s.name;
        EXPECT_EQ(run.output, BANNER) << s.name;
    }
}

TEST(Protocol, LongLinesAreReadInPieces)
{
    // 255 characters, then the rest of the line as a piece of its own.
    std::string long_garbage(1000, 'x');
    std::string split_quit = std::string(255, 'y') + "quit\n";
    EngineRun run = run_engine_with(long_garbage + "\n" + split_quit + "go\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, BANNER);
}

TEST(Protocol, NulBytesDoNotBreakTheReader)
{
    std::string input = std::string("e2\0e4\n", 6) + std::string("\0\0\0\n", 4) + "quit\n";
    EngineRun run = run_engine_with(input);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, BANNER);
}

// A small fixed generator, so that the script is the same on every run.
uint32_t next_random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

std::string random_script(uint32_t seed)
{
    const char* words[] = {"new",    "force",      "go",   "time 5", "time 0", "level 40 5 0", "level 0 1 0",
                           "xboard", "result 1-0", "undo", "e2e4",   "e7e8r",  "e1g1",         "ping 3"};
    uint32_t state = seed;
    std::string script = "time 5\n";
    for (int line = 0; line < 400; line++) {
        uint32_t kind = next_random(state) % 10;
        if (kind < 4) {
            script += words[next_random(state) % (sizeof words / sizeof words[0])];
        } else if (kind < 8) {
            // A move-like line: some legal, most not.
            for (int i = 0; i < 2; i++) {
                script += char('a' + next_random(state) % 8);
                script += char('1' + next_random(state) % 8);
            }
            script += " qrbnx"[next_random(state) % 6];
        } else {
            int length = int(next_random(state) % 600);
            for (int i = 0; i < length; i++) {
                char c = char(1 + next_random(state) % 255);
                script += c == '\n' ? 'x' : c;
            }
        }
        script += '\n';
    }
    return script + "quit\n";
}

bool is_engine_line(const std::string& line)
{
    static const char* results[] = {"1-0 {White Mates}", "0-1 {Black Mates}", "1/2-1/2 {Draw}"};
    for (const char* result : results)
        if (line == result)
            return true;
    return line + "\n" == BANNER || line.rfind("move ", 0) == 0 || line.rfind("cut ", 0) == 0 ||
           (line.size() > 34 && line[2] == ' ' && line[3] == ' ');
}

TEST(Protocol, RandomInputNeverBreaksTheEngine)
{
    for (uint32_t seed = 1; seed <= 3; seed++) {
        EngineRun run = run_engine_with(random_script(seed));
        EXPECT_EQ(run.exit_status, 0) << "seed " << seed;
        std::istringstream out(run.output);
        for (std::string line; std::getline(out, line);)
            EXPECT_TRUE(is_engine_line(line)) << "seed " << seed << ": " << line;
    }
}

}  // namespace
