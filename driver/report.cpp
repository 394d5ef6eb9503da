// The report line: depth, score, centiseconds, nodes and at most nine moves
// of the line, each move flushed as it is written, for a GUI reads the
// line as it grows; the newline is flushed too, or a GUI that reads whole
// lines would see each one only when the next begins.
#include "driver/report.h"

#include "driver/output.h"
#include "driver/shown_line.h"

// At most this many moves of the line are shown.
constexpr int SHOWN_PV_MOVES = 9;

static int shown_moves(const RootReport& report)
{
    int shown = report.pv_length;
    if (shown > report.depth)
        shown = report.depth;
    if (shown > SHOWN_PV_MOVES)
        shown = SHOWN_PV_MOVES;
    return shown < 0 ? 0 : shown;
}

void print_thinking(const RootReport& report)
{
    print_report_header(report.depth, report.score, report.elapsed_ms / 10, report.nodes);
    flush_output();
    for (int i = 0; i < shown_moves(report); i++) {
        const Move& move = report.pv[i];
        print_move(move.from, move.to, move.flags);
        flush_output();
    }
    print_text("\n");
    flush_output();
}

std::string thinking_line(const RootReport& report)
{
    std::string line = report_header_text(report.depth, report.score, report.elapsed_ms / 10, report.nodes);
    Move shown[SHOWN_PV_MOVES];
    const int length = shown_line(report.pv, shown_moves(report), shown);
    for (int i = 0; i < length; i++)
        line += move_text(shown[i].from, shown[i].to, shown[i].flags) + " ";
    return line;
}

SearchListener xboard_listener()
{
    SearchListener listener;
    listener.improved = print_thinking;
    listener.finished = print_cut_line;
    return listener;
}
