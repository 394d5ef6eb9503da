#include "driver/report.h"

#include "driver/clock.h"
#include "driver/output.h"
#include "search/search.h"

// At most this many moves of the line are shown.
constexpr int SHOWN_PV_MOVES = 9;

void print_thinking(int16_t score)
{
    uint64_t nodes = node_count;
    int elapsed_ms = int(uint32_t(now_ms()) - uint32_t(search_start_ms));
    print_report_header(iteration_depth, score, elapsed_ms / 10, nodes);
    flush_output();
    for (int i = 0; i < iteration_depth && i < SHOWN_PV_MOVES && i < pv_length; i++) {
        const Move& move = pv_table[0][i];
        print_move(move.from, move.to, move.flags);
        flush_output();
    }
    print_text("\n");
}
