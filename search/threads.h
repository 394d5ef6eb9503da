// The helpers of a parallel search: threads that search the same root as
// the first one, each on a position and search state of its own, and help
// it through the table they share. Only the first thread decides, reads
// the clock and reports. The helpers run the helpers' copy of the core.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "position/core_copy.h"

// What a helper tells the first thread: the nodes it has counted. Each on a
// cache line of its own, so that one helper's count does not slow another.
struct alignas(64) PublishedNodes {
    std::atomic<uint64_t> nodes;
};

// Tells every helper to stop.
extern std::atomic<bool> helpers_stop;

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
};

// A helper's search, in the helpers' copy: from the root to the stop.
void run_helper_copy(const HelperStart& start);

OSTREL_COPY_BEGIN

// Sets the helpers the thread count asks for searching the position of the
// calling thread, which must be the root; none at one thread, and none
// from a helper.
void start_helpers();
// Stops the helpers, waits until every one has left the search, and
// returns the nodes they searched.
uint64_t stop_helpers();
// The nodes the running helpers have counted so far, as of their latest
// polls.
uint64_t helper_nodes();

// Whether the calling thread is a helper: it is when it runs the helpers'
// copy.
inline bool is_helper_thread() { return IN_HELPER_COPY; }
// A helper's poll: it passes on its count of nodes and learns whether to
// stop.
bool helper_must_stop();

OSTREL_COPY_END
