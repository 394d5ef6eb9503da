// The root search and the iterative deepening around it, with the limits
// that end them and the listener that hears of each better line.
#include <cstring>
#include <mutex>

#include "position/core_copy.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/threads.h"

#ifndef OSTREL_HELPER_COPY
std::atomic<bool> stop_requested;
#endif

OSTREL_COPY_BEGIN

OSTREL_PER_THREAD double move_time_ms;
OSTREL_PER_THREAD int search_start_ms;

namespace {

// The running search's limits, as given and as a ponder hit hands them over.
OSTREL_PER_THREAD SearchLimits active_limits;

OSTREL_PER_THREAD SearchListener active_listener;
// Where the root's move loop stands, for the listener's progress reports.
OSTREL_PER_THREAD int root_moves_left;
OSTREL_PER_THREAD int root_move_count;
// The elapsed time of the latest poll: a root move's start is told with
// the reading taken just before it, so that no report reads the clock on
// its own.
OSTREL_PER_THREAD int latest_poll_ms;

// A line of the iteration under way, as one pass of the root found it.
struct FoundLine {
    int16_t score;
    int length;
    Move moves[MAX_PLY];
};

// With several lines, the passes of the iteration under way in the order
// they ran; each pass leaves out the first moves of the lines before it.
// Only the first thread runs passes: a helper's count stays 0.
OSTREL_PER_COPY FoundLine found_lines[MOST_LINES];
OSTREL_PER_THREAD int found_count;

// What the latest pass of the root found: the moves it searched, the first
// of them with its score, and whether a move raised alpha.
OSTREL_PER_THREAD int root_searched;
OSTREL_PER_THREAD Move first_searched;
OSTREL_PER_THREAD int16_t first_searched_score;
OSTREL_PER_THREAD bool root_improved;

// Limits handed over from another thread, and whether some wait to be
// taken: the poll looks at the flag alone.
OSTREL_PER_COPY std::mutex hand_over_mutex;
OSTREL_PER_COPY SearchLimits handed_over;
OSTREL_PER_COPY std::atomic<bool> hand_over_waiting;
// Milliseconds into the search at which its budget began: 0 but in a
// search that took limits handed over.
OSTREL_PER_COPY int budget_start_ms;

// The deepest line a helper kept apart has finished, once it has been
// reported: the first thread then reports no shallower line of its own, so
// that the depths a listener hears never fall, and answers with it unless
// it finishes a deeper iteration itself.
OSTREL_PER_COPY HelperLine reported_helper;
OSTREL_PER_COPY Move reported_helper_moves[MAX_PLY];

void take_handed_over_limits(int elapsed_ms)
{
    std::lock_guard<std::mutex> lock(hand_over_mutex);
    active_limits = handed_over;
    helpers_depth_limit.store(handed_over.depth, std::memory_order_relaxed);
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

static void report_helper_line(const HelperLine& line, const Move* moves)
{
    reported_helper = line;
    std::memcpy(reported_helper_moves, moves, sizeof(Move) * size_t(line.length));
    const uint64_t nodes = searched_nodes();
    const int elapsed = search_elapsed_ms();
    if (active_listener.improved)
        active_listener.improved(RootReport{line.depth, line.score, elapsed, nodes, reported_helper_moves,
                                            line.length, line.selective_depth, 0});
}

// A helper that has finished an iteration deeper than the first thread's
// has its line reported; one that has reached the depth asked for ends the
// search.
static bool helper_line_is_due()
{
    const int deepest = helpers_finished_depth();
    if (deepest > iteration_depth && deepest > reported_helper.depth) {
        Move moves[MAX_PLY];
        const HelperLine line = deepest_helper_line(moves);
        if (line.depth > iteration_depth && line.depth > reported_helper.depth)
            report_helper_line(line, moves);
    }
    return deepest >= active_limits.depth;
}

bool out_of_time()
{
    if (is_helper_thread())
        return helper_must_stop();
    // A wrapping difference stays right when the clock passes 2^31.
    const int32_t elapsed = search_elapsed_ms();
    latest_poll_ms = elapsed;
    if (hand_over_waiting.load(std::memory_order_relaxed))
        take_handed_over_limits(elapsed);
    if (active_listener.polled)
        active_listener.polled(SearchProgress{iteration_depth, elapsed, searched_nodes(), root_moves_left,
                                              root_move_count, selective_depth});
    if (helpers_kept_apart() && helper_line_is_due())
        return true;
    const bool guaranteed = iteration_depth >= 1 && iteration_depth <= active_limits.guaranteed_depth;
    const bool budget_spent = elapsed - budget_start_ms > move_time_ms;
    const bool told_to_stop = stop_requested.load(std::memory_order_relaxed);
    return searched_nodes() >= active_limits.nodes || (!guaranteed && (budget_spent || told_to_stop));
}

// The clock is read only every 1024 nodes: reading it costs more than a node.
// A helper reads no clock, only the flags, and looks at them more often: a
// search ends when the last of its helpers has seen the stop.
#ifdef OSTREL_FUZZING
// The fuzz targets bound each search to a few dozen nodes and read a clock
// that costs nothing: the first thread polls at every node, so that the bound
// holds at the node it names.
constexpr uint64_t POLL_MASK = IN_HELPER_COPY ? 127 : 0;
#else
constexpr uint64_t POLL_MASK = IN_HELPER_COPY ? 127 : 1023;
#endif

bool polled_out_of_time() { return (node_count & POLL_MASK) == 0 && out_of_time(); }

// The clock is read for every report, listened to or not, so that a clock
// that steps with each reading stands at the same time in every run. A
// helper neither reads the clock nor reports. With several lines the root
// reports nothing as it goes: a pass finds the best of the moves left, no
// line a GUI should show before its place among the others is known.
static void report_improvement(int16_t score)
{
    if (is_helper_thread() || active_limits.lines > 1 || iteration_depth <= reported_helper.depth)
        return;
    const uint64_t nodes = searched_nodes();
    const int elapsed = search_elapsed_ms();
    if (active_listener.improved)
        active_listener.improved(
            RootReport{iteration_depth, score, elapsed, nodes, pv_table[0], pv_length, selective_depth, 0});
}

static bool is_listed(const Move& move, const Move* list, int count)
{
    for (int i = 0; i < count; i++)
        if (same_move(list[i], move))
            return true;
    return false;
}

// A root move is searched when it was chosen (or none were) and no earlier
// pass of this iteration has made it the head of its line.
static bool is_searched_at_root(const Move& move)
{
    for (int i = 0; i < found_count; i++)
        if (same_move(found_lines[i].moves[0], move))
            return false;
    return active_limits.chosen_move_count == 0 ||
           is_listed(move, active_limits.chosen_moves, active_limits.chosen_move_count);
}

static void announce_root_move(const Move& move, int number)
{
    if (active_listener.root_move)
        active_listener.root_move(RootMoveStart{iteration_depth, move, number, latest_poll_ms});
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
        if (!is_searched_at_root(move) || !make_move(move, in_check))
            continue;
        announce_root_move(move, legal_count + 1);
        bool gives_check = ::gives_check(move);
        uint8_t child_last_to = (move.flags & CAPTURE) ? move.to : NO_RECAPTURE;
        int16_t v = search_root_move(depth, alpha, beta, legal_count == 0, gives_check, child_last_to);
        unmake_move(move);
        legal_count++;
        node_count++;
        if (is_abort(v))
            return ABORT_SCORE;
        if (legal_count == 1) {
            first_searched = move;
            first_searched_score = v;
        }
        if (v > alpha) {
            update_pv(move);
            report_improvement(v);
            best = move;
            alpha = v;
        }
    }

    root_searched = legal_count;
    root_improved = !is_empty_move(best);
    if (legal_count == 0)
        alpha = in_check ? int16_t(ply - MATE_SCORE) : int16_t(0);
    else if (legal_count == 1 && found_count == 0)
        // Nothing to choose, so nothing worth storing. A later pass with one
        // move left was left it by the lines before, and scores it.
        return active_limits.single_move_ends ? ONLY_MOVE_SCORE : alpha;
    // A later pass's best is not the position's best move.
    if (found_count == 0)
        store_hash(slot, depth, alpha, BOUND_EXACT, best.from, best.to);
    return alpha;
}

// The position while a line is played out on it, kept once: it is large.
static OSTREL_PER_COPY SavedPosition before_line;

// A later pass finds most of its moves' positions in the table, which
// answers for them without a line: the line goes on with the table's moves,
// played out on the board, up to the iteration's depth. The position is put
// back byte for byte, so the search counts the same nodes after it.
static void extend_from_table(FoundLine& line)
{
    if (line.length >= iteration_depth)
        return;
    save_position(before_line);
    int played = 0;
    Move move;
    while (played < line.length && play_listed_move(line.moves[played].from, line.moves[played].to,
                                                    line.moves[played].flags & PROMO_FLAGS, &move))
        played++;
    if (played == line.length) {
        while (line.length < iteration_depth && line.length < MAX_PLY - 1) {
            const SquarePair stored = hash_move(hash_slot(live_state.hash_key));
            if ((stored.from == 0 && stored.to == 0) || !play_listed_move(stored.from, stored.to, 0, &move))
                break;
            line.moves[line.length++] = move;
        }
    }
    restore_position(before_line);
}

// The line the pass just ended found: the table's row, or, when no move
// rose above the window's floor, the first move searched alone.
static void keep_found_line(int16_t score)
{
    FoundLine& line = found_lines[found_count++];
    if (!root_improved) {
        line.score = first_searched_score;
        line.length = 1;
        line.moves[0] = first_searched;
        return;
    }
    line.score = score;
    line.length = pv_length;
    for (int i = 0; i < pv_length; i++)
        line.moves[i] = pv_table[0][i];
    extend_from_table(line);
}

// The lines best first; of two with the same score, the one found first.
static void order_found_lines(int* order)
{
    for (int i = 0; i < found_count; i++) {
        int j = i;
        for (; j > 0 && found_lines[order[j - 1]].score < found_lines[i].score; j--)
            order[j] = order[j - 1];
        order[j] = i;
    }
}

// The best line goes back into the table's row, where the move the search
// answers with is read.
static void restore_best_line(const FoundLine& best)
{
    for (int i = 0; i < best.length; i++)
        pv_table[0][i] = best.moves[i];
    pv_length = best.length;
}

static void report_found_lines(const int* order)
{
    for (int k = 0; k < found_count; k++) {
        const FoundLine& line = found_lines[order[k]];
        const uint64_t nodes = searched_nodes();
        const int elapsed = search_elapsed_ms();
        if (active_listener.improved)
            active_listener.improved(RootReport{iteration_depth, line.score, elapsed, nodes, line.moves,
                                                line.length, selective_depth, k + 1});
    }
}

// One iteration. With several lines the root is searched once for each,
// every pass with the full window, so that each line's score is exact;
// the first pass is the plain search's.
static int16_t search_iteration(int depth)
{
    found_count = 0;
    const int16_t score = search_root(depth, int16_t(-ROOT_WINDOW), ROOT_WINDOW);
    if (active_limits.lines == 1 || is_abort(score) || root_searched == 0)
        return score;
    keep_found_line(score);
    const int wanted = active_limits.lines < root_searched ? active_limits.lines : root_searched;
    while (found_count < wanted) {
        pv_length = 1;
        const int16_t later = search_root(depth, int16_t(-ROOT_WINDOW), ROOT_WINDOW);
        if (is_abort(later))
            return ABORT_SCORE;
        keep_found_line(later);
    }
    int order[MOST_LINES];
    order_found_lines(order);
    restore_best_line(found_lines[order[0]]);
    report_found_lines(order);
    // A single legal move keeps the score that ends the deepening.
    return root_searched == 1 ? score : found_lines[order[0]].score;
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

// The first legal move of the list that the search may answer with (the
// chosen ones, when there are), else the first legal move; an empty record
// (a1a1) when there is none.
static Move first_legal_move()
{
    bool in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    Move first_legal = {0, 0, 0, 0};
    for (int i = 0; i < count; i++) {
        if (!make_move(list[i], in_check))
            continue;
        unmake_move(list[i]);
        if (active_limits.chosen_move_count == 0 ||
            is_listed(list[i], active_limits.chosen_moves, active_limits.chosen_move_count))
            return list[i];
        if (is_empty_move(first_legal))
            first_legal = list[i];
    }
    return first_legal;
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

// A node limit can end the first iteration too. With several lines, those
// it has finished are the best found so far: they are reported, best
// first, as a finished iteration's are, and the best of them answers,
// whatever the pass under way has entered in the table's row.
static Move cut_first_iteration_answer()
{
    if (found_count == 0)
        return cut_first_iteration_move();
    int order[MOST_LINES];
    order_found_lines(order);
    restore_best_line(found_lines[order[0]]);
    report_found_lines(order);
    return found_lines[order[0]].moves[0];
}

// At most this many pieces a side besides the king and the pawns make the
// endgames where the helpers keep apart.
constexpr int SIMPLE_ENDGAME_PIECES = 2;

// Simple endgames are where the first thread may not read the helpers'
// entries: their draws and wins are proven by way of the scores the table
// keeps, so sensitively to the order of moves that a helper's entry in the
// first thread's way once cost the threads a hundred times one thread's
// time. With more on the board, a shared table gains more than keeping
// apart would, and no such loss has been seen.
static bool is_simple_endgame()
{
    int pieces[2] = {0, 0};
    for (int square = 0; square < 120; square++) {
        const BoardCell& cell = board[square];
        if (on_board(square) && cell.kind != NONE && cell.kind != PAWN && cell.kind != KING)
            pieces[cell.color]++;
    }
    return pieces[WHITE] <= SIMPLE_ENDGAME_PIECES && pieces[BLACK] <= SIMPLE_ENDGAME_PIECES;
}

// The helpers kept apart may have finished an iteration deeper than the
// first thread's last, or the one the first thread held back its own lines
// for: their line is then the answer, reported last.
static Move deeper_helper_answer(const Move& own, int own_depth)
{
    Move moves[MAX_PLY];
    const HelperLine line = deepest_helper_line(moves);
    if (line.depth > own_depth && line.depth > reported_helper.depth)
        report_helper_line(line, moves);
    else if (reported_helper.depth == 0 || reported_helper.depth < own_depth)
        return own;
    for (int i = 0; i < reported_helper.length; i++)
        pv_table[0][i] = reported_helper_moves[i];
    pv_length = reported_helper.length;
    return reported_helper_moves[0];
}

void use_no_search_limits() { active_limits = SearchLimits{}; }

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
    hash_in_use = true;
    reported_helper = HelperLine{0, 0, 0, 0};
    if (limits.with_helpers)
        start_helpers(limits.lines == 1 && limits.chosen_move_count == 0 && is_simple_endgame(), limits.nodes,
                      limits.depth);

    Move best = {0, 0, 0, 0};
    int finished_depth = 0;
    for (int depth = 1;; depth++) {
        iteration_depth = depth;
        pv_length = 1;
        reset_selective_depth();
        int16_t score = search_iteration(depth);
        if (is_abort(score)) {
            if (depth == 1)
                best = cut_first_iteration_answer();
            break;
        }
        // A side ten thousand centipawns down sees every move score at the
        // window's floor, so none is entered in the table; it must still
        // play one of them.
        best = cut_first_iteration_move();
        finished_depth = depth;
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
    const bool apart = helpers_kept_apart();
    node_count += stop_helpers();
    if (apart)
        best = deeper_helper_answer(best, finished_depth);
    if (listener.finished)
        listener.finished(cut_count);
    return ThinkResult{best, node_count, cut_count};
}

OSTREL_COPY_END
