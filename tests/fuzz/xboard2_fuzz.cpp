// Arbitrary bytes as the lines of a protocol-2 session, handed to the line
// handler one by one as the input thread would, with the engine's turns and
// analyses run where the session calls for them; the position left at the
// end must still agree with itself. The clock moves one millisecond per
// reading, so every run of an input searches the same nodes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard2/xboard2.h"
#include "fuzz_support.h"
#include "position/position.h"
#include "search/clock.h"

namespace {

// A table of this size at most: the handling of "memory" is the same for
// any size, and a gigabyte per input is not, nor is a table of megabytes
// taken and given back in every input that sets one.
constexpr int LARGEST_FUZZED_MB = MIN_HASH_MB;

int searches;

// A large "memory" or "cores" is made small: only the table's size and the
// count of helpers change with them.
std::string bounded(const std::string& line)
{
    const std::string command = first_word(line);
    const int largest = command == "memory"  ? LARGEST_FUZZED_MB
                        : command == "cores" ? MOST_FUZZED_THREADS
                                             : 0;
    if (largest == 0)
        return line;
    const long long value = std::strtoll(line.c_str() + line.find(command) + command.size(), nullptr, 10);
    return value > largest ? command + " " + std::to_string(largest) : line;
}

void start_session()
{
    start_line_session();
    session.time_control.move_overhead_ms = 0;
    engine_side = NO_SIDE;
    searches = 0;
    start_xboard2_session();
    xboard2.analysis_limits.budget_ms = LONGEST_BUDGET_MS;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_engine_for_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start_session();
    run_fuzzed_lines(data, size, [](const std::string& line) {
        if (handle_xboard2_line(bounded(line)) == Xboard2Step::QUIT)
            return false;
        bound_the_next_search(++searches);
        search_if_due();
        return true;
    });
    return 0;
}
