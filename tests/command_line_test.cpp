// The engine's command line: the words a user types after "ostrel", what
// each prints where, and the status each ends with.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_output.h"
#include "engine_process.h"

namespace {

const std::string ENGINE = OSTREL_BINARY;

struct Invocation {
    const char* arguments;
    int status;
    // What the first line of standard output, or of standard error when
    // stdout is empty, starts with.
    const char* stdout_start;
    const char* stderr_start;
};

const Invocation INVOCATIONS[] = {
    {"--help", 0, "usage: ostrel ", ""},
    {"-h", 0, "usage: ostrel ", ""},
    {"--version", 0, "ostrel " OSTREL_VERSION, ""},
    {"--versions", 2, "", "usage: ostrel "},
    {"--help extra", 2, "", "usage: ostrel "},
    {"--version --help", 2, "", "usage: ostrel "},
    {"-x", 2, "", "usage: ostrel "},
    {"uci", 2, "", "usage: ostrel "},
    {"bench 0", 2, "", "usage: ostrel "},
    {"bench 5 2 1", 2, "", "usage: ostrel "},
};

EngineRun run_split(const std::string& arguments, const std::string& stream_redirect)
{
    // No input: a command that started the engine by mistake would end at
    // once with its banner on standard output.
    return run_command(ENGINE + " " + arguments + " </dev/null " + stream_redirect);
}

}  // namespace

TEST(CommandLine, EachInvocationPrintsWhereItShouldAndEndsWithItsStatus)
{
    for (const Invocation& invocation : INVOCATIONS) {
        const EngineRun out = run_split(invocation.arguments, "2>/dev/null");
        const EngineRun err = run_split(invocation.arguments, "2>&1 >/dev/null");
        EXPECT_EQ(out.exit_status, invocation.status) << invocation.arguments;
        EXPECT_TRUE(starts_with(out.output, invocation.stdout_start))
            << invocation.arguments << ": " << out.output;
        EXPECT_TRUE(starts_with(err.output, invocation.stderr_start))
            << invocation.arguments << ": " << err.output;
        if (std::string(invocation.stdout_start).empty()) {
            EXPECT_EQ(out.output, "") << invocation.arguments;
        }
        if (std::string(invocation.stderr_start).empty()) {
            EXPECT_EQ(err.output, "") << invocation.arguments;
        }
    }
}

TEST(CommandLine, VersionIsOneLineWithTheReleaseNumber)
{
    const EngineRun run = run_command(ENGINE + " --version");
    EXPECT_EQ(run.output, std::string("ostrel ") + OSTREL_VERSION + "\n");
    // A release number of the form CMake's project(VERSION) takes.
    const std::string version = OSTREL_VERSION;
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
}

// The usage says how a GUI runs the engine, every word the command line
// takes, and where the manual is; a wrong argument gets the same text.
TEST(CommandLine, HelpNamesTheWordsTheGuiAndTheManual)
{
    const EngineRun help = run_command(ENGINE + " --help");
    for (const char* needed :
         {"bench [DEPTH [THREADS]]", "--help", "--version", "xboard -fcp ostrel", "UCI", "man 6 ostrel"})
        EXPECT_NE(help.output.find(needed), std::string::npos) << needed;
    const EngineRun refused = run_command(ENGINE + " --bogus 2>&1 >/dev/null");
    EXPECT_EQ(refused.output, help.output);
}

// With no argument the program is the engine, banner first, as ever.
TEST(CommandLine, NoArgumentStartsTheEngine)
{
    const EngineRun run = run_command("printf 'new\\ne2e4\\nquit\\n' | " + ENGINE);
    EXPECT_EQ(run.exit_status, 0);
    std::vector<std::string> lines = lines_of(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Ostrel Ver. 0.172 QZ ");
    EXPECT_EQ(lines_starting(run.output, "move ").size(), 1u);
}
