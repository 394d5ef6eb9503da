// ostrel-timing [SCALE]: runs searches at budgets from 1 ms to 2 s over
// varied positions and prints, per budget, how far the searches ran past
// their budget (elapsed minus budget: the median and the largest) and the
// share of the budget they used. SCALE (default 1) multiplies the number of
// searches per budget, rounded and at least one; 0.1 makes a quick run.
// The engine's own lines go to /dev/null; the table goes to standard output.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "driver/report.h"
#include "position/position.h"
#include "search/search.h"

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
};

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
    auto start = std::chrono::steady_clock::now();
    think(limits, xboard_listener());
    auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

Figures run_plan(const BudgetPlan& plan, int searches)
{
    std::vector<double> overshoots, shares;
    for (int i = 0; i < searches; i++) {
        double elapsed = timed_search_ms(POSITIONS[i % POSITION_COUNT], plan.budget_ms);
        overshoots.push_back(elapsed - plan.budget_ms);
        shares.push_back(elapsed / plan.budget_ms);
    }
    return Figures{median(overshoots), *std::max_element(overshoots.begin(), overshoots.end()),
                   median(shares), *std::max_element(shares.begin(), shares.end())};
}

int usage()
{
    std::fprintf(stderr, "usage: ostrel-timing [SCALE]\n"
                         "  SCALE  searches per budget times this, at least one each (default 1)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    double scale = 1;
    if (argc > 2)
        return usage();
    if (argc == 2) {
        char* end;
        scale = std::strtod(argv[1], &end);
        if (*end != '\0' || !(scale > 0 && scale <= 100))
            return usage();
    }
    FILE* table = fdopen(dup(STDOUT_FILENO), "w");
    if (!table || !std::freopen("/dev/null", "w", stdout))
        return 1;
    init_tables();

    std::fprintf(table, "budget_ms searches median_over_ms max_over_ms median_used max_used\n");
    double largest = -1e9;
    int total = 0;
    for (const BudgetPlan& plan : PLANS) {
        int searches = std::max(1, int(plan.searches * scale + 0.5));
        Figures f = run_plan(plan, searches);
        std::fprintf(table, "%9d %8d %14.2f %11.2f %10.0f%% %7.0f%%\n", plan.budget_ms, searches,
                     f.median_overshoot_ms, f.largest_overshoot_ms, 100 * f.median_share,
                     100 * f.largest_share);
        std::fflush(table);
        largest = std::max(largest, f.largest_overshoot_ms);
        total += searches;
    }
    std::fprintf(table, "searches %d largest overshoot %.2f ms\n", total, largest);
    std::fclose(table);
    return 0;
}
