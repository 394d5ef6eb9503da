// The helpers of a parallel search: threads that search the same root as
// the first one, each on a position and search state of its own, and help
// it through the table they share. Only the first thread decides, reads
// the clock and reports.
#pragma once

#include <cstdint>

// Starts the helpers the thread count asks for on the position of the
// calling thread, which must be the root; none at one thread.
void start_helpers();
// Stops the helpers, waits until every one has ended, and returns the
// nodes they searched.
uint64_t stop_helpers();
// The nodes the running helpers have counted so far, as of their latest
// polls.
uint64_t helper_nodes();

// Whether the calling thread is a helper.
bool is_helper_thread();
// A helper's poll: it passes on its count of nodes and learns whether to
// stop.
bool helper_must_stop();
