// The helpers of a parallel search: threads that search the same root as
// the first one, each on a position and search state of its own, and help
// it through the table they share. Only the first thread decides, reads
// the clock and reports. The helpers run the helpers' copy of the core.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "movegen/movegen.h"
#include "position/core_copy.h"

// What a helper tells the first thread: the nodes it has counted. Each on a
// cache line of its own, so that one helper's count does not slow another.
struct alignas(64) PublishedNodes {
    std::atomic<uint64_t> nodes;
};

// Tells every helper to stop.
extern std::atomic<bool> helpers_stop;
// The deepest iteration any helper has finished in the search under way.
extern std::atomic<int> helpers_deepest;
// The search's node limit, for the helpers to keep to as well: the first
// thread looks at the count only every 1024 of its own nodes, and one that
// the system leaves waiting would let the helpers run on past the limit.
extern std::atomic<uint64_t> helpers_node_limit;
// The search's depth limit: a helper goes no deeper than a search asked to
// stop there, or the first thread would report a line deeper than asked.
extern std::atomic<int> helpers_depth_limit;
// The nodes every helper has published, in either copy.
uint64_t published_helper_nodes();

// The deepest iteration a helper has finished in the search under way, and
// what it found: the first thread answers with it when no iteration of its
// own went as deep. The helper writes it under the lock, once an
// iteration; the first thread reads it when finished_depth says there is
// something new.
struct FinishedIteration {
    std::atomic<int> finished_depth{0};
    std::mutex mutex;
    int16_t score = 0;
    int selective_depth = 0;
    int length = 0;
    Move moves[MAX_PLY];
};

// A finished iteration's line as the first thread takes it from a helper.
struct HelperLine {
    int depth;
    int16_t score;
    int selective_depth;
    int length;
};

struct SavedPosition;
struct EvalCaches;
struct HistorySaves;

// What the first thread hands a helper for one search: the root as it saved
// it, where the helper publishes its count, and its caches, which stay the
// helper's from one search to the next.
struct HelperStart {
    int helper;
    const SavedPosition* root;
    PublishedNodes* published;
    EvalCaches* eval_caches;
    HistorySaves* history_saves;
    FinishedIteration* finished;
    // Whether the helper keeps its table entries apart from the first
    // thread's (entries_apart).
    bool apart;
};

// A helper's search, in the helpers' copy: from the root to the stop.
void run_helper_copy(const HelperStart& start);

OSTREL_COPY_BEGIN

// Sets the helpers the thread count asks for searching the position of the
// calling thread, which must be the root; none at one thread, and none
// from a helper.
void start_helpers(bool apart, uint64_t node_limit, int depth_limit);
// Stops the helpers, waits until every one has left the search, and
// returns the nodes they searched.
uint64_t stop_helpers();
// The nodes the running helpers have counted so far, as of their latest
// polls.
uint64_t helper_nodes();

// Whether the helpers of this search keep their entries apart from the
// first thread's, which then searches as it would alone and answers with
// the deepest iteration any thread has finished. They do whenever the
// search looks for one line: several lines are told from the first
// thread's passes alone, which the helpers' entries must help.
bool helpers_kept_apart();
// The deepest iteration a helper has finished in the search under way; 0
// when none has, and at one thread.
int helpers_finished_depth();
// The line of the deepest iteration a helper has finished, copied into
// moves (MAX_PLY of them); its depth is 0 when there is none.
HelperLine deepest_helper_line(Move* moves);

// Whether the calling thread is a helper: it is when it runs the helpers'
// copy.
inline bool is_helper_thread() { return IN_HELPER_COPY; }
// A helper's poll: it passes on its count of nodes and learns whether to
// stop.
bool helper_must_stop();

OSTREL_COPY_END
