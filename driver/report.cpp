// The report line: depth, score, centiseconds, nodes and at most nine moves
// of the line, each move flushed as it is written, for a GUI reads the
// line as it grows.
#include "driver/report.h"

#include "driver/output.h"

// At most this many moves of the line are shown.
constexpr int SHOWN_PV_MOVES = 9;

void print_thinking(const RootReport& report)
{
    print_report_header(report.depth, report.score, report.elapsed_ms / 10, report.nodes);
    flush_output();
    for (int i = 0; i < report.depth && i < SHOWN_PV_MOVES && i < report.pv_length; i++) {
        const Move& move = report.pv[i];
        print_move(move.from, move.to, move.flags);
        flush_output();
    }
    print_text("\n");
}

SearchListener xboard_listener()
{
    SearchListener listener;
    listener.improved = print_thinking;
    listener.finished = print_cut_line;
    return listener;
}
