// Arbitrary bytes as standard input: the command reader, the move entry and
// the engine's own turns, run by the main loop exactly as the program runs
// them; the position left at the end must still agree with itself. The
// clock moves one millisecond per reading, so a search stops at the same
// node on every run of the same input.
#include <cstdint>
#include <cstdio>

#include "driver/clock.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "position/position.h"

namespace {

// A longer clock makes longer searches and fewer inputs a second; the
// "time" line has been read and kept as the input sent it.
constexpr double LONGEST_CLOCK_MS = 60;
// Past this many turns in one input the engine moves with no clock at all,
// so that an input of thousands of "go" lines cannot pass for a hang.
constexpr int SEARCHED_TURNS = 32;

int turns_taken;

void take_turn()
{
    if (++turns_taken > SEARCHED_TURNS)
        clock_ms = 0;
    else if (clock_ms > LONGEST_CLOCK_MS)
        clock_ms = LONGEST_CLOCK_MS;
    engine_turn();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silence_engine_output();
    init_tables();
    check_forgetting_clears();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input is an empty standard input, and fmemopen refuses it.
    if (size == 0)
        return 0;
    FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!input)
        return 0;
    FILE* terminal = stdin;
    stdin = input;
    start_afresh();
    turns_taken = 0;
    while (read_commands()) {
        if (side_to_move == engine_side)
            take_turn();
    }
    stdin = terminal;
    std::fclose(input);
    check_position();
    return 0;
}
