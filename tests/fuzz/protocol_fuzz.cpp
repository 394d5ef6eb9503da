// Arbitrary bytes as standard input: the command reader, the move entry and
// the engine's own turns, run by the main loop exactly as the program runs
// them; the position left at the end must still agree with itself. The
// clock moves one millisecond per reading, so a search stops at the same
// node on every run of the same input.
#include <cstdint>
#include <cstdio>

#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard1/xboard1.h"
#include "fuzz_support.h"
#include "position/position.h"
#include "search/clock.h"

namespace {

int turns_taken;

// The "time", "level", "st" and "sd" lines have been read as the input sent
// them; only the limits they set are cut down before the turn.
void take_turn()
{
    bound_the_next_search(++turns_taken);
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
    // The first line as the program reads it; a switch to another protocol
    // ends what this target reads.
    static char first_line[LINE_BUFFER_SIZE];
    if (std::fgets(first_line, sizeof first_line, stdin) && !starts_with_word(first_line, "uci")) {
        for (LineOutcome outcome = handle_line(first_line);
             outcome != LineOutcome::QUIT && outcome != LineOutcome::SPEAK_PROTOCOL_2;
             outcome = read_commands()) {
            if (outcome == LineOutcome::ENGINE_MAY_MOVE && side_to_move == engine_side)
                take_turn();
        }
    }
    stdin = terminal;
    std::fclose(input);
    check_position();
    return 0;
}
