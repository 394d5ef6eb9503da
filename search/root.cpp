// The root search and the iterative deepening around it, with the limits
// that end them and the listener that hears of each better line.
#include <mutex>

#include "search/clock.h"
#include "search/search.h"
#include "search/threads.h"

std::atomic<bool> stop_requested;
thread_local double move_time_ms;
thread_local int search_start_ms;

thread_local SearchLimits active_limits;

namespace {

thread_local SearchListener active_listener;
// Where the root's move loop stands, for the listener's progress reports.
thread_local int root_moves_left;
thread_local int root_move_count;

// Limits handed over from another thread, and whether some wait to be
// taken: the poll looks at the flag alone.
std::mutex hand_over_mutex;
SearchLimits handed_over;
std::atomic<bool> hand_over_waiting;
// Milliseconds into the search at which its budget began: 0 but in a
// search that took limits handed over.
int budget_start_ms;

void take_handed_over_limits(int elapsed_ms)
{
    std::lock_guard<std::mutex> lock(hand_over_mutex);
    active_limits = handed_over;
    move_time_ms = handed_over.budget_ms;
    budget_start_ms = elapsed_ms;
    hand_over_waiting.store(false, std::memory_order_relaxed);
}

}  // namespace

void hand_over_limits(const SearchLimits& limits)
{
    std::lock_guard<std::mutex> lock(hand_over_mutex);
    handed_over = limits;
    hand_over_waiting.store(true, std::memory_order_relaxed);
}

void clear_handed_over_limits() { hand_over_waiting.store(false, std::memory_order_relaxed); }

int search_elapsed_ms() { return int32_t(uint32_t(now_ms()) - uint32_t(search_start_ms)); }

// Every node the search has counted, the helpers' with the first thread's.
static uint64_t searched_nodes() { return node_count + helper_nodes(); }

bool out_of_time()
{
    if (is_helper_thread())
        return helper_must_stop();
    // A wrapping difference stays right when the clock passes 2^31.
    const int32_t elapsed = search_elapsed_ms();
    if (hand_over_waiting.load(std::memory_order_relaxed))
        take_handed_over_limits(elapsed);
    if (active_listener.polled)
        active_listener.polled(
            SearchProgress{iteration_depth, elapsed, searched_nodes(), root_moves_left, root_move_count});
    const bool guaranteed = iteration_depth >= 1 && iteration_depth <= active_limits.guaranteed_depth;
    const bool budget_spent = elapsed - budget_start_ms > move_time_ms;
    const bool told_to_stop = stop_requested.load(std::memory_order_relaxed);
    return searched_nodes() >= active_limits.nodes || (!guaranteed && (budget_spent || told_to_stop));
}

// The clock is read only every 1024 nodes: reading it costs more than a node.
constexpr uint64_t POLL_MASK = 1023;

bool polled_out_of_time() { return (node_count & POLL_MASK) == 0 && out_of_time(); }

// The clock is read for every report, listened to or not, so that a clock
// that steps with each reading stands at the same time in every run. A
// helper neither reads the clock nor reports.
static void report_improvement(int16_t score)
{
    if (is_helper_thread())
        return;
    const uint64_t nodes = searched_nodes();
    const int elapsed = search_elapsed_ms();
    if (active_listener.improved)
        active_listener.improved(RootReport{iteration_depth, score, elapsed, nodes, pv_table[0], pv_length});
}

// Searches one root move that has been made: the first with the full
// window, the rest on a null window first.
static int16_t search_root_move(int depth, int16_t alpha, int16_t beta, bool first, bool gives_check,
                                uint8_t child_last_to)
{
    if (!first) {
        int16_t v = int16_t(
            -search(depth - 1, int16_t(-alpha - 1), int16_t(-alpha), gives_check, true, child_last_to));
        if (!(v > alpha && v < beta))
            return v;
    }
    return int16_t(-search(depth - 1, int16_t(-beta), int16_t(-alpha), gives_check, true, child_last_to));
}

// The root has no cutoff of its own: every move is searched, and every one
// that raises alpha is reported.
int16_t search_root(int depth, int16_t alpha, int16_t beta)
{
    bool in_check = side_in_check(side_to_move);
    uint32_t slot = hash_slot(live_state.hash_key);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    SquarePair hashed = hash_move(slot);
    order_moves(hashed.from, hashed.to, list, count);

    uint8_t legal_count = 0;
    Move best = {0, 0, 0, 0};
    root_move_count = count;
    for (int i = 0; i < count; i++) {
        root_moves_left = count - i;
        if (out_of_time())
            return ABORT_SCORE;
        pick_best(i, list, count);
        Move move = list[i];
        if (!make_move(move, in_check))
            continue;
        bool gives_check = ::gives_check(move);
        uint8_t child_last_to = (move.flags & CAPTURE) ? move.to : NO_RECAPTURE;
        int16_t v = search_root_move(depth, alpha, beta, legal_count == 0, gives_check, child_last_to);
        unmake_move(move);
        legal_count++;
        node_count++;
        if (is_abort(v))
            return ABORT_SCORE;
        if (v > alpha) {
            update_pv(move);
            report_improvement(v);
            best = move;
            alpha = v;
        }
    }

    if (legal_count == 0)
        alpha = in_check ? int16_t(ply - MATE_SCORE) : int16_t(0);
    else if (legal_count == 1)
        return ONLY_MOVE_SCORE;  // nothing to choose, so nothing worth storing
    store_hash(slot, depth, alpha, BOUND_EXACT, best.from, best.to);
    return alpha;
}

// Kept out of line so that a profile can tell the clearing from the search.
[[gnu::noinline]] static void clear_search_tables()
{
    for (auto& row : pv_table)
        for (Move& move : row)
            move = Move{0, 0, 0, 0};
    for (auto& row : history)
        for (int16_t& count : row)
            count = 0;
    reset_history_watch();
}

// The first legal move of the list, or an empty record (a1a1) when there is none.
static Move first_legal_move()
{
    bool in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        if (make_move(list[i], in_check)) {
            unmake_move(list[i]);
            return list[i];
        }
    }
    return Move{0, 0, 0, 0};
}

// When the clock stops the first iteration no iteration has finished; the
// driver still needs a legal move. A root move entered by the cut iteration
// has been searched through; failing that, any legal move will do.
Move cut_first_iteration_move()
{
    if (!is_empty_move(pv_table[0][0]))
        return pv_table[0][0];
    return first_legal_move();
}

ThinkResult think(const SearchLimits& limits, const SearchListener& listener)
{
    active_limits = limits;
    active_listener = listener;
    node_count = 0;
    cut_count = 0;
    move_time_ms = limits.budget_ms;
    budget_start_ms = 0;
    clear_search_tables();
    search_start_ms = now_ms();
    start_helpers();

    Move best = {0, 0, 0, 0};
    for (int depth = 1;; depth++) {
        iteration_depth = depth;
        pv_length = 1;
        int16_t score = search_root(depth, int16_t(-ROOT_WINDOW), ROOT_WINDOW);
        if (is_abort(score)) {
            if (depth == 1)
                best = cut_first_iteration_move();
            break;
        }
        // A side ten thousand centipawns down sees every move score at the
        // window's floor, so none is entered in the table; it must still
        // play one of them.
        best = cut_first_iteration_move();
        // An iteration takes longer than all before it together: with half
        // the budget gone the next one would not finish.
        if (2.0 * (search_elapsed_ms() - budget_start_ms) > move_time_ms)
            break;
        if (score > MATE_FOUND && !active_limits.infinite)
            break;
        if (depth >= active_limits.depth)
            break;
    }
    // No helper may touch the table or the output once the move is out.
    node_count += stop_helpers();
    if (listener.finished)
        listener.finished(cut_count);
    return ThinkResult{best, node_count, cut_count};
}
