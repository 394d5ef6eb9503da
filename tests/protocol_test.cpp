// The engine as a GUI sees it: the real binary, a scripted standard input,
// and its standard output compared byte for byte.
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
        {"ignored commands", "xboard\nprotover 2\nping 1\nresult 1-0 {x}\npost\nhard\n.\n?\nquit\n"},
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

}  // namespace
