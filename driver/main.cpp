// The program: with no arguments the engine, which speaks whatever protocol
// its GUI opens with; with arguments a command such as "ostrel bench". The
// first line chooses: "uci" is UCI for the rest of the session; any other
// is protocol 1's, which hands over to protocol 2 when it reads
// "protover 2" or later.
#include <cstdio>
#include <cstring>

#include "driver/bench.h"
#include "driver/output.h"
#include "driver/platform.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/uci/uci.h"
#include "driver/xboard1/xboard1.h"
#include "driver/xboard2/xboard2.h"

// The release's version, from project(VERSION) in CMakeLists.txt; the
// Makefile reads it from there too. The protocols' name for the engine
// (VERSION_TEXT) is another thing, which GUIs have always been shown.
#ifndef OSTREL_VERSION
#error "OSTREL_VERSION must be defined by the build (project(VERSION) in CMakeLists.txt)"
#endif

namespace {

constexpr int USAGE_STATUS = 2;

// What it is, how a GUI runs it, the words it takes, where the manual is;
// a printf format of the bench's limits.
const char* const USAGE = R"(usage: ostrel [bench [DEPTH [THREADS]] | --help | --version]

ostrel is a chess engine. A chess GUI runs it with no arguments and
talks to it on its standard input and output, in the xboard/WinBoard
protocol (version 1 or 2) or in UCI, whichever the GUI opens with:
    xboard -fcp ostrel
or add the command ostrel to a UCI GUI as a UCI engine. Typed at a
terminal it answers the xboard commands (new, e2e4, go, quit).

  bench [DEPTH [THREADS]]  search the bench positions to DEPTH plies
                           (1 to %d, default %d) on THREADS threads (1 to
                           %d, default 1); the last line is the nodes
                           and the nodes a second
  --help                   this text
  --version                the version

The manual: man 6 ostrel.
)";

void print_usage(std::FILE* stream)
{
    std::fprintf(stream, USAGE, MOST_BENCH_DEPTH, DEFAULT_BENCH_DEPTH, most_threads_offered());
}

int run_engine()
{
    ignore_gui_interrupts();
    print_banner(VERSION_TEXT);
    start_engine();
    static char first_line[LINE_BUFFER_SIZE];
    if (!read_first_line(first_line, sizeof first_line))
        return 0;
    // In protocol 1 the line could only ever have been ignored.
    if (starts_with_word(first_line, "uci"))
        return run_uci();
    if (run_xboard1(first_line) == LineOutcome::SPEAK_PROTOCOL_2)
        return run_xboard2();
    return 0;
}

bool is_word(const char* argument, const char* word) { return std::strcmp(argument, word) == 0; }

int run_command_line(int argc, char** argv)
{
    if (argc == 2 && (is_word(argv[1], "--help") || is_word(argv[1], "-h"))) {
        print_usage(stdout);
        return 0;
    }
    if (argc == 2 && is_word(argv[1], "--version")) {
        std::printf("ostrel %s\n", OSTREL_VERSION);
        return 0;
    }
    if (is_word(argv[1], "bench")) {
        const int status = run_bench_command(argc - 2, argv + 2);
        if (status != BENCH_BAD_ARGUMENTS)
            return status;
    }
    print_usage(stderr);
    return USAGE_STATUS;
}

}  // namespace

int main(int argc, char** argv) { return argc > 1 ? run_command_line(argc, argv) : run_engine(); }
