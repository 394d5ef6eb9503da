// The searches of protocol 2 and the input that arrives during them. The
// search runs on the main thread; the reader thread's hook only sets flags
// the search reads where it polls its clock, so that no input ever changes
// what the search counts, only when it stops.
#include <string>

#include "driver/game_record.h"
#include "driver/input.h"
#include "driver/output.h"
#include "driver/report.h"
#include "driver/session.h"
#include "driver/shown_line.h"
#include "driver/strength.h"
#include "driver/text.h"
#include "driver/xboard2/xboard2.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/think.h"

namespace {

// The end of input stops the search under way (the session's watch has
// the flag): an analysis, which only a line could end, and a move on the
// game's clock, which only a GUI keeps: a GUI that is gone waits for no
// move. A move of fixed effort ("st", "sd") is what a script piped in
// asked for, and is carried out.
bool clock_sets_the_budget()
{
    return session.time_control.clock_given && session.time_control.fixed_move_ms == NO_BUDGET;
}

bool first_word_is(const std::string& line, const char* word) { return first_word(line) == word; }

void send_thinking(const RootReport& report)
{
    if (session.ponder)
        session.reported.heard(report);
    if (xboard2.show_thinking)
        send_line(thinking_line(report));
}

// "stat01: TIME NODES DEPTH MOVESLEFT MOVESTOTAL", answered from the
// search's own thread when it next polls.
void answer_status(const SearchProgress& progress)
{
    if (!session.watch.progress_wanted.exchange(false, std::memory_order_relaxed))
        return;
    send_line("stat01: " + std::to_string(progress.elapsed_ms / 10) + " " + std::to_string(progress.nodes) +
              " " + std::to_string(progress.depth) + " " + std::to_string(progress.root_moves_left) + " " +
              std::to_string(progress.root_move_count));
}

SearchListener protocol_2_listener()
{
    SearchListener listener;
    listener.improved = send_thinking;
    listener.polled = answer_status;
    return listener;
}

// Below full strength the move is drawn among the lines searched (see
// driver/strength.h), and its line is the last one shown.
void shown_move(const SearchedMove& searched)
{
    if (searched.drawn != nullptr && !same_move(searched.move, searched.found))
        send_thinking(*searched.drawn);
}

SearchedMove run_search(const PendingSearch& search)
{
    const SearchedMove searched = session_search(search, protocol_2_listener());
    shown_move(searched);
    return searched;
}

// The engine is on move and has none: mated or stalemated. It says so and
// plays neither side until told again.
void announce_result_and_wait(bool in_check)
{
    send_line(result_text(in_check, side_to_move));
    engine_side = NO_SIDE;
}

// Plays the move and says so; false when the game is over instead.
bool announce_engine_move(const Move& best)
{
    const EngineMove engine_move = play_engine_move(best);
    if (!engine_move.played) {
        announce_result_and_wait(engine_move.in_check);
        return false;
    }
    send_line("move " + move_text(engine_move.move.from, engine_move.move.to, engine_move.move.flags));
    return true;
}

bool is_pondered_reply(const std::string& line)
{
    const std::string word = first_word(line);
    return word == "usermove" ? argument_of(line) == session.pondering.reply
                              : line == session.pondering.reply;
}

// What ends an analysis ends a ponder search too, and so does "easy".
bool disturbs_pondering(const std::string& line)
{
    return disturbs_analysis(line) || first_word_is(line, "easy");
}

// A search with no clock, as an analysis runs, to the depth of "sd".
SearchLimits ponder_limits()
{
    SearchLimits limits = xboard2.analysis_limits;
    if (session.time_control.depth_limit < limits.depth)
        limits.depth = session.time_control.depth_limit;
    return limits;
}

// After the engine's move, with pondering on: the reply its line expects
// is played, and the position after it searched on the opponent's time.
// True on a hit, with best the move of that search, now the engine's own;
// otherwise the reply is taken back, and the lines that came wait.
bool ponder_hit(Move& best)
{
    Move reply;
    if (!session_ponder_move(best, reply))
        return false;
    session.pondering.reply = move_text(reply.from, reply.to, reply.flags);
    if (!play_and_record(session.game, session.pondering.reply))
        return false;
    // The thinking lines then leave out the move they follow.
    if (xboard2.show_thinking)
        send_line("Hint: " + session.pondering.reply);
    session.watch.input_end_stops = true;
    // Not on the clock until a hit puts it there.
    PendingSearch search = move_search(ponder_limits(), false);
    search.ponder = true;
    const SearchedMove searched = run_search(search);
    if (searched.ponder_end == PonderPhase::HIT) {
        best = searched.move;
        return true;
    }
    // A search that a line stopped is cut short at no chosen point: the
    // engine searches again when its turn comes, from a table that holds
    // all this one found.
    const bool ended_by_itself = searched.ponder_end == PonderPhase::PONDERING && !stop_requested.load();
    session.pondering.finished = FinishedPonder{ended_by_itself, live_state.hash_key, searched.move};
    take_back(session.game, 1);
    return false;
}

// The move of a ponder search that ended by itself in this position, or a
// search on the clock.
Move search_engine_move()
{
    Move pondered;
    if (session_finished_ponder_move(pondered))
        return pondered;
    session.watch.input_end_stops = clock_sets_the_budget();
    return run_search(move_search(limits_for_engine_move(), true)).move;
}

// A ponder hit makes the move of the ponder search the next one played.
void engine_turn_2()
{
    Move best = search_engine_move();
    do {
        if (quit_arrived_in_search() || !announce_engine_move(best))
            return;
    } while (ponder_hit(best));
}

void analyse()
{
    xboard2.analysis_due = false;
    session.watch.input_end_stops = true;
    PendingSearch search = move_search(analysis_limits_now(), false);
    search.analysis = true;
    run_search(search);
    // Cut short by a line that is yet to be read: the analysis starts again
    // once it is, unless it ends analysis mode or changes the position,
    // which calls for a new one anyway.
    if (stop_requested.load(std::memory_order_relaxed))
        xboard2.analysis_due = true;
}

}  // namespace

bool quit_arrived_in_search() { return session.watch.quit_arrived.load(std::memory_order_relaxed); }

void forget_finished_ponder() { session.pondering.finished.kept = false; }

void hear_line_after_ponder(const std::string& line)
{
    if (session.pondering.finished.kept && !is_pondered_reply(line) && disturbs_pondering(line))
        session.pondering.finished.kept = false;
}

namespace {

// The opponent played the reply pondered on: the search goes on as the
// engine's move, on the clock from now on.
void take_ponder_hit()
{
    session.watch.input_end_stops = clock_sets_the_budget();
    session_ponder_hit(limits_for_engine_move(), true);
}

// During a ponder search. The opponent's clock comes just before its move,
// and a ping is answered at once, as the protocol asks; the lines that
// leave the game as it is wait for the end of the search, and the others
// end it.
bool urgent_while_pondering(const std::string& line)
{
    const bool waiting = session.watch.line_queued.load(std::memory_order_relaxed);
    if (first_word_is(line, "time") || first_word_is(line, "otim")) {
        handle_xboard2_line(line);
        return true;
    }
    if (first_word_is(line, "ping") && !waiting) {
        send_line(pong_for(line));
        return true;
    }
    if (is_pondered_reply(line) && !waiting) {
        take_ponder_hit();
        return true;
    }
    session.watch.line_queued.store(true, std::memory_order_relaxed);
    if (disturbs_pondering(line)) {
        session.watch.ponder_phase = PonderPhase::STOPPED;
        session_stop_search();
    }
    return false;
}

}  // namespace

void search_if_due()
{
    if (!session.position_given || quit_arrived_in_search())
        return;
    if (xboard2.analyzing) {
        // With the input at its end nothing could ever stop it.
        if (xboard2.analysis_due && !session.watch.input_over.load(std::memory_order_relaxed))
            analyse();
    } else if (engine_side == side_to_move) {
        engine_turn_2();
    }
}

bool xboard2_urgent(const std::string& line, LineTurn turn)
{
    if (turn == LineTurn::IDLE)
        return false;
    if (first_word_is(line, "quit")) {
        session_quit_search();
        return false;
    }
    // The line waits for a search it may bring about; what it asks of a
    // search is asked of that one.
    if (turn == LineTurn::LATER)
        return false;
    if (session.watch.ponder_phase.load() == PonderPhase::PONDERING)
        return urgent_while_pondering(line);
    if (!session.watch.analysis) {
        // Move now; every other line waits for the move.
        if (first_word_is(line, "?")) {
            session_stop_search();
            return true;
        }
        return false;
    }
    if (first_word_is(line, ".")) {
        session.watch.progress_wanted.store(true, std::memory_order_relaxed);
        return true;
    }
    if (first_word_is(line, "ping") && !session.watch.line_queued.load(std::memory_order_relaxed)) {
        // Nothing before it is left undone: an analysis is no move to wait for.
        send_line(pong_for(line));
        return true;
    }
    session.watch.line_queued.store(true, std::memory_order_relaxed);
    if (disturbs_analysis(line) || changes_analysis_lines(line))
        session_stop_search();
    return false;
}

// The GUI is gone, or a script has ended. A move the search is stopped
// for is not played: the engine leaves as on "quit".
void xboard2_input_ended(bool searching)
{
    session.watch.input_over.store(true, std::memory_order_relaxed);
    if (!searching || !session.watch.input_end_stops)
        return;
    if (session.watch.analysis)
        session_stop_search();
    else
        session_quit_search();
}
