// A fixed time per move replaces the clock's share of the time; a depth
// limit cuts either, as the xboard document has the two work together.
#include "driver/move_limits.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "driver/clock.h"

double fixed_move_ms = NO_BUDGET;
int depth_limit = DEEPEST_ITERATION;
bool clock_given;

namespace {

constexpr double MS_PER_SECOND = 1000;
// A day a move is as good as no limit, and keeps every sum finite.
constexpr double LONGEST_FIXED_MOVE_S = 24 * 60 * 60;

bool only_blanks_after(const char* end)
{
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        end++;
    return *end == '\0';
}

}  // namespace

bool set_fixed_move_time(const char* seconds)
{
    char* end;
    errno = 0;
    double value = std::strtod(seconds, &end);
    if (end == seconds || errno == ERANGE || !only_blanks_after(end) || !std::isfinite(value) || value < 0)
        return false;
    if (value > LONGEST_FIXED_MOVE_S)
        value = LONGEST_FIXED_MOVE_S;
    fixed_move_ms = value * MS_PER_SECOND;
    return true;
}

bool set_depth_limit(const char* depth)
{
    char* end;
    errno = 0;
    long value = std::strtol(depth, &end, 10);
    if (end == depth || errno == ERANGE || !only_blanks_after(end) || value < 1)
        return false;
    depth_limit = value > DEEPEST_ITERATION ? DEEPEST_ITERATION : int(value);
    return true;
}

SearchLimits next_move_limits()
{
    SearchLimits limits;
    if (fixed_move_ms == NO_BUDGET) {
        if (clock_given || depth_limit == DEEPEST_ITERATION)
            limits = clock_limits();
    } else {
        // The overhead is what the GUI's side of the move costs; a fixed
        // time is the GUI's measure, so the engine's share is the rest.
        double budget = fixed_move_ms - move_overhead_ms;
        limits.budget_ms = budget > 0 ? budget : 0;
    }
    if (depth_limit < limits.depth)
        limits.depth = depth_limit;
    return limits;
}
