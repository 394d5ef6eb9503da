// ostrel-timing [-check MS] [SCALE]: runs searches at budgets from 1 ms to
// 2 s over varied positions and prints, per budget, how far the searches
// ran past their budget (elapsed minus budget: the median and the largest),
// the share of the budget they used and the longest wait between two
// readings of the clock. SCALE (default 1) multiplies the number of
// searches per budget, rounded and at least one; 0.1 makes a quick run. A
// second table gives the budgets the clock allows, beside the plain share
// of the clock, for clocks around the reserve kept for the GUI's cost per
// move. With -check MS the exit status is 1 when a search ran more than MS
// past its budget or went MS without reading the clock: a check to run on
// an idle machine, as CI does, since a loaded one stretches both.
// The engine's own lines go to /dev/null; the tables go to standard output.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "driver/report.h"
#include "driver/time_control.h"
#include "position/position.h"
#include "search/think.h"
#include "search/tt.h"

namespace {

// Openings, middle games with much to capture, endgames where the search
// runs deep, and positions with checks and promotions.
constexpr const char* POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rr2k1/1p3ppp/p1n1p3/q7/3P4/P1R1PN2/1Q3PPP/2R3K1 w - - 0 20",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "4r1k1/pp3pp1/2p4p/8/2P5/1P3QPq/P4P1P/3R2K1 w - - 0 25",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/pp3k2/2p3p1/3p4/3P2P1/2P2K2/PP6/8 w - - 0 30",
    "8/8/4k3/3n4/8/3NK3/8/8 w - - 0 1",
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};
constexpr int POSITION_COUNT = int(sizeof POSITIONS / sizeof POSITIONS[0]);

struct BudgetPlan {
    int budget_ms;
    int searches;
};

// About 320 searches and under a minute at scale 1.
constexpr BudgetPlan PLANS[] = {
    {1, 48},   {2, 48},   {5, 48},   {10, 36},   {20, 36},  {50, 24},
    {100, 24}, {200, 24}, {500, 12}, {1000, 12}, {2000, 6},
};

struct Figures {
    double median_overshoot_ms;
    double largest_overshoot_ms;
    double median_share;
    double largest_share;
    double largest_poll_gap_ms;
};

using SteadyClock = std::chrono::steady_clock;

double milliseconds(SteadyClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A search reads the clock every 1024 nodes and before each root move: the
// longest stretch between two readings is how late it can see its time run
// out.
SteadyClock::time_point last_poll;
double largest_poll_gap_ms;

void note_poll(const SearchProgress&)
{
    SteadyClock::time_point now = SteadyClock::now();
    largest_poll_gap_ms = std::max(largest_poll_gap_ms, milliseconds(now - last_poll));
    last_poll = now;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One search as a game would start it, with its report lines. The table is
// cleared first, outside the timed part.
double timed_search_ms(const char* fen, int budget_ms)
{
    set_fen(fen);
    clear_hash();
    SearchLimits limits;
    limits.budget_ms = budget_ms;
    SearchListener listener = xboard_listener();
    listener.polled = note_poll;
    SteadyClock::time_point start = SteadyClock::now();
    last_poll = start;
    think(limits, listener);
    return milliseconds(SteadyClock::now() - start);
}

Figures run_plan(const BudgetPlan& plan, int searches)
{
    std::vector<double> overshoots, shares;
    largest_poll_gap_ms = 0;
    for (int i = 0; i < searches; i++) {
        double elapsed = timed_search_ms(POSITIONS[i % POSITION_COUNT], plan.budget_ms);
        overshoots.push_back(elapsed - plan.budget_ms);
        shares.push_back(elapsed / plan.budget_ms);
    }
    return Figures{median(overshoots), *std::max_element(overshoots.begin(), overshoots.end()),
                   median(shares), *std::max_element(shares.begin(), shares.end()), largest_poll_gap_ms};
}

struct ClockState {
    int level_moves;
    int moves_left;
    double clock_ms;
    double increment_ms;
};

// Whole-game controls from a healthy clock down through twice the reserve
// to the reserve; the last moves before a control of 40; increments below
// and at the overhead.
constexpr ClockState CLOCK_STATES[] = {
    {0, 40, 60000, 0},  {0, 40, 30000, 0}, {0, 40, 20200, 0},  {0, 40, 15000, 0},  {0, 10, 12000, 0},
    {0, 10, 10100, 0},  {0, 10, 5000, 0},  {40, 40, 10000, 0}, {40, 40, 6000, 0},  {40, 2, 1000, 0},
    {40, 2, 500, 0},    {40, 1, 400, 0},   {40, 1, 300, 0},    {0, 40, 12000, 10}, {0, 40, 1000, 10},
    {0, 40, 2000, 100}, {0, 10, 300, 100},
};

TimeControl control_of(const ClockState& state)
{
    TimeControl control;
    control.level_moves = state.level_moves;
    control.moves_left = state.moves_left;
    control.clock_ms = state.clock_ms;
    control.increment_ms = state.increment_ms;
    return control;
}

void print_clock_budgets(FILE* table)
{
    std::fprintf(table, "level moves_left clock_ms increment_ms overhead_ms reserve_ms share_ms budget_ms\n");
    for (const ClockState& state : CLOCK_STATES) {
        const TimeControl control = control_of(state);
        double reserve = clock_reserve_ms(control);
        double share = plain_share_ms(control);
        double budget = clock_limits(control).budget_ms;
        std::fprintf(table, "%5d %10d %8.0f %12.0f %11d %10.0f %8.1f %9.1f\n", state.level_moves,
                     state.moves_left, state.clock_ms, state.increment_ms, control.move_overhead_ms, reserve,
                     share, budget);
    }
}

// A number in (0, most], or false.
bool read_positive(const char* text, double most, double& value)
{
    char* end;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0 && value <= most;
}

int usage()
{
    std::fprintf(stderr, "usage: ostrel-timing [-check MS] [SCALE]\n"
                         "  -check MS  fail when a search overshoots or polls later than MS\n"
                         "  SCALE      searches per budget times this, at least one each (default 1)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    double scale = 1;
    double check_ms = 0;
    int next = 1;
    if (next + 1 < argc && std::strcmp(argv[next], "-check") == 0) {
        if (!read_positive(argv[next + 1], 1e6, check_ms))
            return usage();
        next += 2;
    }
    if (argc > next + 1)
        return usage();
    if (argc == next + 1 && !read_positive(argv[next], 100, scale))
        return usage();
    FILE* table = fdopen(dup(STDOUT_FILENO), "w");
    if (!table || !std::freopen("/dev/null", "w", stdout))
        return 1;
    init_tables();

    std::fprintf(table,
                 "budget_ms searches median_over_ms max_over_ms median_used max_used max_poll_gap_ms\n");
    double largest = -1e9;
    double largest_gap = 0;
    int total = 0;
    for (const BudgetPlan& plan : PLANS) {
        int searches = std::max(1, int(plan.searches * scale + 0.5));
        Figures f = run_plan(plan, searches);
        std::fprintf(table, "%9d %8d %14.2f %11.2f %10.0f%% %7.0f%% %15.3f\n", plan.budget_ms, searches,
                     f.median_overshoot_ms, f.largest_overshoot_ms, 100 * f.median_share,
                     100 * f.largest_share, f.largest_poll_gap_ms);
        std::fflush(table);
        largest = std::max(largest, f.largest_overshoot_ms);
        largest_gap = std::max(largest_gap, f.largest_poll_gap_ms);
        total += searches;
    }
    std::fprintf(table, "searches %d largest overshoot %.2f ms largest poll gap %.3f ms\n", total, largest,
                 largest_gap);
    print_clock_budgets(table);
    std::fclose(table);
    if (check_ms > 0 && (largest > check_ms || largest_gap > check_ms)) {
        std::fprintf(stderr, "ostrel-timing: over the bound of %.0f ms\n", check_ms);
        return 1;
    }
    return 0;
}
