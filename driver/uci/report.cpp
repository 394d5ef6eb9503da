// The search as UCI shows it: an "info" line for each better line at the
// root, a last one when the search ends, and "bestmove". The line shown
// is the head of the table's line that stands on the board (see
// driver/shown_line.h).
#include <algorithm>

#include "driver/output.h"
#include "driver/session.h"
#include "driver/shown_line.h"
#include "driver/strength.h"
#include "driver/uci/uci.h"
#include "movegen/movegen.h"
#include "search/think.h"

namespace {

// Another of several lines, shown and then forgotten.
ShownLine other_line;

// A GUI shows the nodes and the speed as the search goes: between better
// lines, a line with the counters at most this often.
constexpr int PROGRESS_INTERVAL_MS = 1000;
int last_shown_ms;

// Mates in moves, rounded up: positive when the engine mates.
std::string score_text(int score)
{
    if (score >= MATE_BOUND)
        return "mate " + std::to_string((MATE_SCORE - score + 1) / 2);
    if (score <= -MATE_BOUND)
        return "mate " + std::to_string(-((MATE_SCORE + score + 1) / 2));
    return "cp " + std::to_string(score);
}

std::string counters_text(int elapsed_ms, uint64_t nodes)
{
    const uint64_t nps = nodes * 1000 / uint64_t(std::max(elapsed_ms, 1));
    return " time " + std::to_string(std::max(elapsed_ms, 0)) + " nodes " + std::to_string(nodes) + " nps " +
           std::to_string(nps);
}

// An iteration whose moves the table answered at once has gone no deeper
// in this search, but its line stands on searches that did.
std::string depths_text(int depth, int selective_depth)
{
    return "info depth " + std::to_string(depth) + " seldepth " +
           std::to_string(std::max(depth, selective_depth));
}

std::string hashfull_text() { return " hashfull " + std::to_string(hash_fill_permille()); }

void send_line_info(const ShownLine& line, int elapsed_ms, uint64_t nodes)
{
    std::string text = depths_text(line.depth, line.selective_depth);
    if (line.line > 0)
        text += " multipv " + std::to_string(line.line);
    text += " score " + score_text(line.score) + counters_text(elapsed_ms, nodes) + hashfull_text() + " pv";
    for (int i = 0; i < line.length; i++)
        text += " " + move_text(line.moves[i]);
    send_line(text);
}

void report_progress(const SearchProgress& progress)
{
    if (progress.elapsed_ms - last_shown_ms < PROGRESS_INTERVAL_MS)
        return;
    last_shown_ms = progress.elapsed_ms;
    send_line(depths_text(progress.depth, progress.selective_depth) +
              counters_text(progress.elapsed_ms, progress.nodes) + hashfull_text());
}

// A GUI shows which root move the search is on once the search has run
// long enough for a user to wonder.
constexpr int CURRENT_MOVE_AFTER_MS = 1000;

void report_root_move(const RootMoveStart& start)
{
    if (start.elapsed_ms < CURRENT_MOVE_AFTER_MS)
        return;
    send_line("info currmove " + move_text(start.move) + " currmovenumber " + std::to_string(start.number));
}

// Only the best line's move can be the one announced.
void report_better_line(const RootReport& report)
{
    last_shown_ms = report.elapsed_ms;
    if (report.line > 1) {
        fill_shown_line(other_line, report);
        send_line_info(other_line, report.elapsed_ms, report.nodes);
        return;
    }
    send_line_info(session.reported.heard(report), report.elapsed_ms, report.nodes);
}

// The last word before "bestmove": the line of the move announced, with
// the search's whole count of nodes.
void send_final_info(const Move& best, uint64_t nodes)
{
    const int elapsed = search_elapsed_ms();
    if (const ShownLine* line = session.reported.line_of(best)) {
        send_line_info(*line, elapsed, nodes);
    } else if (is_empty_move(best)) {
        const bool mated = side_in_check(side_to_move);
        send_line(depths_text(0, 0) + " score " + (mated ? "mate 0" : "cp 0") +
                  counters_text(elapsed, nodes) + hashfull_text());
    } else {
        // A node limit ended the search before any line was reported: with
        // no score, no line is shown, which a GUI could not read.
        send_line(depths_text(0, 0) + counters_text(elapsed, nodes) + hashfull_text());
    }
}

}  // namespace

// The line drawn is the last heard and the one the move comes with.
void send_search_end(const SearchedMove& searched)
{
    if (searched.drawn != nullptr)
        session.reported.heard(*searched.drawn);
    send_final_info(searched.move, searched.nodes);
}

Move uci_think(const UciGo& go, SearchEnded ended)
{
    SearchListener listener;
    listener.improved = report_better_line;
    listener.polled = report_progress;
    listener.root_move = report_root_move;
    last_shown_ms = 0;
    return session_search(go, listener, ended).move;
}

void send_bestmove(const Move& best)
{
    if (is_empty_move(best)) {
        send_line("bestmove 0000");
        return;
    }
    Move reply;
    const bool names_reply = session_ponder_move(best, reply);
    send_line("bestmove " + move_text(best) + (names_reply ? " ponder " + move_text(reply) : ""));
}
