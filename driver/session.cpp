// The session's state and the calls every protocol makes on it.
#include "driver/session.h"

#include "driver/input.h"
#include "driver/output.h"
#include "driver/strength.h"
#include "movegen/movegen.h"
#include "search/tt.h"

// Runs the searches of one game and plays and records the moves chosen, with all state in one
// shared object. Two threads meet here: session_search runs the search and then waits on its
// caller's thread, while stop, quit and ponder hit come from the reader's thread through the
// answer's mutex and signal. A caller passes the move found to play_engine_move once the search
// has returned.
Session session;

void start_engine()
{
    init_tables();
    set_fen(START_FEN);
    clear_hash_if_used();
    start_strength_game(session.level);
}

void set_up_start_position()
{
    set_fen(START_FEN);
    start_game_record(session.game);
}

void new_game()
{
    set_up_start_position();
    clear_hash_if_used();
    session.time_control.depth_limit = DEEPEST_ITERATION;
    // Lifts the block left by a refused position, so the engine may play again.
    session.position_given = true;
    start_strength_game(session.level);
}

// Unlike new_game, this leaves the board, the game record and the depth limit alone.
void forget_earlier_games()
{
    clear_hash_if_used();
    forget_earlier_searches();
    start_strength_game(session.level);
}

void begin_position_set_up() { save_position(session.before_set_up); }

void end_position_set_up(bool taken)
{
    session.position_given = taken;
    if (!taken) {
        restore_position(session.before_set_up);
        return;
    }
    // The set-up may have changed the side the engine plays; the refused branch needs no such
    // line, as the restore brings it back with the rest.
    engine_side = session.before_set_up.engine_side;
    start_game_record(session.game);
}

SearchLimits limits_for_engine_move() { return limits_for_next_move(session.time_control); }

void start_listening()
{
    clear_stop();
    clear_handed_over_limits();
    set_searching(true);
}

void stop_listening() { set_searching(false); }

namespace {

// The one place a move of the engine's is counted on the clock.
void count_move_on_clock()
{
    if (session.move_on_clock)
        count_search_on_clock(session.time_control);
    // Used up here, so a later call counts nothing until a search or a ponder hit sets it again.
    session.move_on_clock = false;
}

// Before the input is looked at again: the reader's hooks read these as
// soon as the search is under way.
void watch_search(const PendingSearch& search)
{
    SearchWatch& watch = session.watch;
    watch.analysis = search.analysis;
    watch.progress_wanted.store(false, std::memory_order_relaxed);
    watch.line_queued.store(false, std::memory_order_relaxed);
    watch.ponder_phase = search.ponder ? PonderPhase::PONDERING : PonderPhase::NONE;
}

// The search ended early: the answer waits for "stop", or for a ponder hit
// unless the limits it hands over are endless too.
bool answer_due(const PendingSearch& search)
{
    return stop_requested.load(std::memory_order_relaxed) ||
           (session.watch.ponder_phase.load() == PonderPhase::HIT && !search.limits_at_ponderhit.infinite);
}

void wait_for_answer(const PendingSearch& search)
{
    AnswerSignal& answer = session.watch.answer;
    std::unique_lock<std::mutex> lock(answer.mutex);
    // The condition is tested under the lock before sleeping, so a stop or hit that came before
    // the wait is not missed.
    answer.signal.wait(lock, [&search] { return answer_due(search); });
}

}  // namespace

PendingSearch move_search(const SearchLimits& limits, bool on_clock)
{
    PendingSearch search;
    search.limits = limits;
    search.on_clock = on_clock;
    return search;
}

SearchedMove session_search(const PendingSearch& search, const SearchListener& listener, SearchEnded ended)
{
    // A ponder search is the engine's move only once a hit puts it on the
    // clock.
    session.move_on_clock = search.on_clock && !search.ponder && !search.analysis;
    const bool at_level = !search.analysis && plays_below_full_strength();
    const SearchLimits limits = search.analysis ? search.limits : limits_at_level(search.limits);
    const SearchListener heard =
        at_level ? listener_at_level(listener, session.search_lines, session.level) : listener;
    // Otherwise a line of the previous search that begins with the same move could be shown for
    // this one.
    session.reported.forget();
    // Must come before listening starts: a ponder hit heard earlier would be overwritten with
    // PONDERING.
    watch_search(search);
    start_listening();
    const ThinkResult result = think(limits, heard);
    // Points into session.level, so it holds only until the next search at a level. It can be null
    // even there, and then the search's own move is played.
    const RootReport* drawn = at_level ? drawn_line(session.level) : nullptr;
    SearchedMove searched{drawn != nullptr ? drawn->pv[0] : result.move, result.move, result.nodes, drawn,
                          PonderPhase::NONE};
    if (ended != nullptr)
        ended(searched);
    if (search.waits_for_stop && input_is_read())
        wait_for_answer(search);
    stop_listening();
    searched.ponder_end = session.watch.ponder_phase.exchange(PonderPhase::NONE);
    // Comes after the wait, so that a ponder hit which arrived during it is counted too.
    count_move_on_clock();
    return searched;
}

void session_stop_search()
{
    std::lock_guard<std::mutex> lock(session.watch.answer.mutex);
    request_stop();
    session.watch.answer.signal.notify_all();
}

void session_quit_search()
{
    // Set before the stop, so that the thread it wakes already finds the quit.
    session.watch.quit_arrived = true;
    session_stop_search();
}

void session_ponder_hit(const SearchLimits& limits, bool on_clock)
{
    std::lock_guard<std::mutex> lock(session.watch.answer.mutex);
    session.watch.ponder_phase = PonderPhase::HIT;
    session.move_on_clock = on_clock;
    // The level's caps apply after the hit as well: at level 0 the search still gets at most 10100
    // nodes.
    hand_over_limits(limits_at_level(limits));
    session.watch.answer.signal.notify_all();
}

bool session_finished_ponder_move(Move& move)
{
    FinishedPonder& finished = session.pondering.finished;
    const bool kept_here = finished.kept && finished.key == live_state.hash_key;
    // Dropped even when the keys differ, so a stale answer cannot be played if its position comes
    // up later.
    finished.kept = false;
    if (!kept_here)
        return false;
    move = finished.move;
    session.move_on_clock = true;
    count_move_on_clock();
    return true;
}

bool session_ponder_move(const Move& best, Move& reply)
{
    return session.ponder && session.reported.expected_reply(best, reply);
}

EngineMove play_engine_move(const Move& best)
{
    // The check is read before the move is made, while side_to_move is still the engine's side.
    EngineMove result{false, best, side_in_check(side_to_move)};
    if (!play_listed_move(best.from, best.to, best.flags & PROMO_FLAGS, &result.move))
        return result;
    result.played = true;
    // The position after the move is the new root; shown_line has room for MAX_PLY - 1 - ply
    // moves, so a leftover ply would shorten its lines.
    ply = 0;
    compact_game_keys();
    session.game.moves.push_back(move_text(result.move.from, result.move.to, result.move.flags));
    return result;
}
