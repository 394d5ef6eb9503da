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
#include "search/clock.h"

namespace {

// Clock readings one search may take: with the clock stepping, a budget of
// 30 ms lets a search finish a few iterations or stop inside one, and keeps
// inputs short. The "time" line has been read as the input sent it; only
// the clock is scaled down before the turn.
constexpr double LONGEST_BUDGET_MS = 30;
// Past this many turns in one input the engine moves with no clock at all,
// so that an input of thousands of "go" lines cannot pass for a hang.
constexpr int SEARCHED_TURNS = 32;

int turns_taken;

void take_turn()
{
    if (++turns_taken > SEARCHED_TURNS) {
        clock_ms = 0;
    } else {
        double budget = next_clock_budget();
        if (budget > LONGEST_BUDGET_MS)
            clock_ms *= LONGEST_BUDGET_MS / budget;
    }
    engine_turn();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_engine_for_fuzzing();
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
    restart_command_reader();
    // A switch to another protocol ends what this target reads.
    while (read_commands() == LineOutcome::ENGINE_MAY_MOVE) {
        if (side_to_move == engine_side)
            take_turn();
    }
    stdin = terminal;
    std::fclose(input);
    check_position();
    return 0;
}
