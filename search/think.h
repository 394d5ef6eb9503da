// What a front-end sees of the search: the limits it sets, the flag that
// stops it from outside, and the listener it hears the root's news through.
// The search itself knows no protocol and prints nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "movegen/movegen.h"
#include "position/core_copy.h"

// The limits, the reports and the answer are one type for both copies of
// the core.

// No limit on the time or on the nodes.
constexpr double NO_BUDGET = std::numeric_limits<double>::infinity();
constexpr uint64_t NO_NODE_LIMIT = UINT64_MAX;
// The deepest iteration a search can start.
constexpr int DEEPEST_ITERATION = MAX_PLY;
// A side mated at ply p scores p - MATE_SCORE, from its own view.
constexpr int16_t MATE_SCORE = 10000;
// Scores this close to a mate's are mates: no line is longer than MAX_PLY.
constexpr int MATE_BOUND = MATE_SCORE - MAX_PLY;
// The most best lines one search can report at each depth.
constexpr int MOST_LINES = 256;

struct SearchLimits {
    // Milliseconds after which the search is abandoned; NO_BUDGET for none.
    double budget_ms = NO_BUDGET;
    // The deepest iteration think may start.
    int depth = DEEPEST_ITERATION;
    // The search stops at the first poll of the clock (every 1024 nodes and
    // before each root move) that finds this many nodes counted.
    uint64_t nodes = NO_NODE_LIMIT;
    // Analysis: neither a mate found nor a single legal move ends the
    // deepening; only the depth, the budget, the nodes or a stop do.
    bool infinite = false;
    // Iterations neither the budget nor a stop can cut short: however
    // little time there is and however soon a stop comes, the search
    // finishes these (the node limit still ends them), so that it always
    // has a searched move and score to give. A depth-1 iteration takes well
    // under a millisecond.
    int guaranteed_depth = 0;
    // Each iteration finds its best this many root moves, each with its
    // own exact score, and reports them best first when it has finished;
    // at 1 the search is the plain one, reporting every better line.
    int lines = 1;
    // A single legal move ends the deepening after its first iteration, as
    // a game on the clock wants; a limit the user chose is searched to.
    bool single_move_ends = true;
    // Whether helper threads, as many as the thread count asks for, search
    // beside the first one. Without them the search, its node limit
    // included, is the first thread's alone, as at one thread.
    bool with_helpers = true;
    // The root moves the search is confined to, as the generator lists
    // them (squares and promotion compared); none listed means every move.
    int chosen_move_count = 0;
    // Zeroed here, so that limits are made at compile time: a thread-local
    // copy of them must need no initialising at run time.
    Move chosen_moves[MOVE_LIST_SIZE] = {};
};

// The limits of a search by depth alone, as the tools run it.
inline SearchLimits depth_limits(int depth)
{
    SearchLimits limits;
    limits.depth = depth;
    return limits;
}

// Set from outside the search (another thread may set it); the search reads
// it where it reads the clock and unwinds as when the time is up. think
// never clears it: the front-end does before it starts a search, so that a
// stop sent before the search began is not lost. One flag for every search
// thread, whichever copy of the core it runs.
extern std::atomic<bool> stop_requested;

inline void request_stop() { stop_requested.store(true, std::memory_order_relaxed); }
inline void clear_stop() { stop_requested.store(false, std::memory_order_relaxed); }

OSTREL_COPY_BEGIN

// Pondering: a search started on the opponent's time, as analysis with no
// budget, becomes the engine's own when the opponent plays the move it was
// started for. Any thread may hand the running search the limits of that
// move; it takes them at its next poll of the clock and goes on under them
// with all it has searched, its budget counted from that poll. Like the
// stop flag, limits handed over are kept until the front-end clears them
// before its next search, so that a hand-over that came before the search
// began is not lost.
void hand_over_limits(const SearchLimits& limits);
void clear_handed_over_limits();

OSTREL_COPY_END

// A root move raised the best score: the line as the table holds it now.
struct RootReport {
    int depth;       // the iteration's depth
    int16_t score;   // from the side to move's view
    int elapsed_ms;  // since the search began, read when the report is made
    uint64_t nodes;
    const Move* pv;  // pv_length moves; the tail past the depth may be stale
    int pv_length;
    // The deepest ply the iteration has reached, the quiescence search's
    // included.
    int selective_depth;
    // With several lines: which of the finished iteration's lines this is,
    // 1 for the best; 0 in the plain search.
    int line;
};

// The search is polling its clock (every 1024 nodes and before each root
// move); elapsed_ms is the reading it took.
struct SearchProgress {
    int depth;
    int elapsed_ms;
    uint64_t nodes;
    int root_moves_left;  // root moves of this iteration not yet searched
    int root_move_count;
    int selective_depth;
};

// The root has begun to search a legal move, the number-th of this pass;
// elapsed_ms is the reading of the poll just before it.
struct RootMoveStart {
    int depth;
    Move move;
    int number;
    int elapsed_ms;
};

// A listener is called on the search's own thread, inside the search. It
// must never play moves on the live position: taking a capture back
// reorders the piece lists, and every later node count would change. Any
// of them may be left empty.
struct SearchListener {
    void (*improved)(const RootReport& report) = nullptr;
    void (*polled)(const SearchProgress& progress) = nullptr;
    void (*root_move)(const RootMoveStart& start) = nullptr;
    // After the last iteration, with the count of moves that futility
    // reduced by a ply instead of pruning them.
    void (*finished)(int cut_count) = nullptr;
};

// What a finished search gives its caller.
struct ThinkResult {
    // The first move of the last finished iteration: one of gen_moves'
    // moves whenever the side to move has a legal move, else a1a1.
    Move move;
    uint64_t nodes;
    // As the finished listener hears it.
    int cut_count;
};

OSTREL_COPY_BEGIN

// Deepens from depth 1 until a limit, a stop, a mate or a single legal move
// ends it (or, when half the budget is gone, the next iteration would not
// finish). The position is given back as it was found.
ThinkResult think(const SearchLimits& limits, const SearchListener& listener);

// The threads a search runs on, 1 to MAX_SEARCH_THREADS; set between
// searches. One thread is the engine's one search. With more, helper threads
// search the same root beside it and share its table; the first thread
// alone reads the clock, keeps to the limits, reports and answers, and the
// node counts it reports (and limits) are those of all threads together.
constexpr int MAX_SEARCH_THREADS = 256;
void set_search_threads(int count);

// A new game: the killer moves and history of earlier searches are
// forgotten, so that the next search counts what a fresh engine's would.
// The table is cleared on its own (clear_hash).
void forget_earlier_searches();

// How full the transposition table is, in thousandths, as its first
// FILL_SAMPLE entries tell: slots are picked by the key's low bits, so any
// stretch of the table fills as the whole does.
constexpr uint64_t FILL_SAMPLE = 1000;
int hash_fill_permille();

// Milliseconds since the current or last search began, read from the clock
// now; a listener that wants the time reads it here.
int search_elapsed_ms();

OSTREL_COPY_END
