// The report line: depth, score, centiseconds, nodes and at most nine moves
// of the line, each move flushed as it is written, for a GUI reads the
// line as it grows; the newline is flushed too, or a GUI that reads whole
// lines would see each one only when the next begins.
#include "driver/report.h"

#include "driver/output.h"
#include "driver/shown_line.h"

static int shown_moves(const RootReport& report)
{
    int shown = report.pv_length;
    if (shown > report.depth)
        shown = report.depth;
    if (shown > SHOWN_PV_MOVES)
        shown = SHOWN_PV_MOVES;
    return shown < 0 ? 0 : shown;
}

ReportLine report_line(const RootReport& report, const Move* moves, int count)
{
    ReportLine line;
    line.header = report_header_text(report.depth, report.score, report.elapsed_ms / 10, report.nodes);
    line.move_count = count;
    for (int i = 0; i < count; i++)
        line.moves[i] = move_text(moves[i].from, moves[i].to, moves[i].flags) + " ";
    return line;
}

void print_thinking(const RootReport& report)
{
    const ReportLine line = report_line(report, report.pv, shown_moves(report));
    print_text(line.header.c_str());
    flush_output();
    for (int i = 0; i < line.move_count; i++) {
        print_text(line.moves[i].c_str());
        flush_output();
    }
    print_text("\n");
    flush_output();
}

std::string thinking_line(const RootReport& report)
{
    Move shown[SHOWN_PV_MOVES];
    const int length = shown_line(report.pv, shown_moves(report), shown);
    const ReportLine line = report_line(report, shown, length);
    std::string text = line.header;
    for (int i = 0; i < line.move_count; i++)
        text += line.moves[i];
    return text;
}

SearchListener xboard_listener()
{
    SearchListener listener;
    listener.improved = print_thinking;
    listener.finished = print_cut_line;
    return listener;
}
