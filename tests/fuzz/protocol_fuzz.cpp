// Arbitrary bytes as standard input: the command reader, the move entry and
// the engine's own turns, run by the main loop exactly as the program runs
// them. The clock moves one millisecond per reading, so a search stops at
// the same node on every run of the same input.
#include <cstdint>
#include <cstdio>

#include "driver/clock.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "position/position.h"

namespace {

// A longer clock makes longer searches and fewer inputs a second; the
// budget arithmetic has been run on the clock as the input set it.
constexpr double LONGEST_CLOCK_MS = 60;

void take_turn()
{
    if (clock_ms > LONGEST_CLOCK_MS)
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
    while (read_commands()) {
        if (side_to_move == engine_side)
            take_turn();
    }
    stdin = terminal;
    std::fclose(input);
    return 0;
}
