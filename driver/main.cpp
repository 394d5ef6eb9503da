// The program: with no arguments the engine, which speaks whatever protocol
// its GUI opens with; with arguments a command such as "ostrel bench". The
// first line chooses: "uci" is UCI for the rest of the session; any other
// is protocol 1's, which hands over to protocol 2 when it reads
// "protover 2" or later.
#include <cstdio>

#include "driver/bench.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/uci/uci.h"
#include "driver/xboard1/xboard1.h"
#include "driver/xboard2/xboard2.h"

namespace {

int run_engine()
{
    ignore_gui_interrupts();
    print_banner(VERSION_TEXT);
    start_engine();
    static char first_line[LINE_BUFFER_SIZE];
    if (!std::fgets(first_line, sizeof first_line, stdin))
        return 0;
    // In protocol 1 the line could only ever have been ignored.
    if (starts_with_word(first_line, "uci"))
        return run_uci();
    if (run_xboard1(first_line) == LineOutcome::SPEAK_PROTOCOL_2)
        return run_xboard2();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return argc > 1 ? run_command_line(argc, argv) : run_engine(); }
