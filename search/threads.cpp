// Helpers are threads of a pool that wait between searches: a search's
// start wakes them, as a tree, and its end waits until each has left the
// search, so that starting one costs the same at any thread count. The pool grows and
// shrinks when the thread count is set, and a helper that leaves it takes
// all it searched with back to the system: its thread, and its caches,
// which are pages of their own.
#include "search/threads.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "eval/eval.h"
#include "position/core_copy.h"
#include "search/search.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#endif

#ifndef OSTREL_HELPER_COPY

std::atomic<bool> helpers_stop;
std::atomic<int> helpers_deepest;
std::atomic<uint64_t> helpers_node_limit{NO_NODE_LIMIT};
std::atomic<int> helpers_depth_limit{DEEPEST_ITERATION};

namespace {

// Zeroed memory for a Block, in pages taken from the system and handed back
// to it whole: from a heap, memory once freed comes back touched, and a
// cleared one would be resident at once. Null when there is none.
template <typename Block> Block* take_zeroed()
{
#if defined(__unix__) || defined(__APPLE__)
    void* pages = mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<Block*>(pages);
#else
    return static_cast<Block*>(std::calloc(1, sizeof(Block)));
#endif
}

template <typename Block> void hand_back(Block* block)
{
    if (block == nullptr)
        return;
#if defined(__unix__) || defined(__APPLE__)
    munmap(block, sizeof(Block));
#else
    std::free(block);
#endif
}

// One thread of the pool, with what it searches with beside its
// thread-local state. Each has a lock and a signal of its own, so that
// starting a search takes no lock that the helpers all want.
struct Helper {
    PublishedNodes published;
    FinishedIteration finished;
    EvalCaches* eval_caches = nullptr;
    HistorySaves* history_saves = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    bool search_waiting = false;  // taken by the helper when it wakes
    bool leaving = false;
    std::thread thread;
    ~Helper()
    {
        hand_back(eval_caches);
        hand_back(history_saves);
    }
};

struct HelperPool {
    std::vector<std::unique_ptr<Helper>> helpers;
    // The helpers that have not yet left the search under way; the last to
    // leave tells the first thread, under mutex.
    std::atomic<int> helpers_in_search{0};
    std::mutex mutex;
    std::condition_variable helper_left;
    // Whether the search under way started the helpers; the first thread's
    // alone.
    bool searching = false;
    // Whether the helpers of the search under way keep their entries
    // apart; set before they are woken.
    bool apart = false;
    // The root as the first thread had it when the search began; each
    // helper copies it before it searches, and nothing writes it meanwhile.
    SavedPosition root;

    // A search still running at the end of the program ends first.
    ~HelperPool()
    {
        helpers_stop.store(true, std::memory_order_relaxed);
        keep_helpers(0);
    }
    void keep_helpers(int count);
    void add_helpers(int count);
    void serve(Helper& helper, int number);
    void wake_for_search(int number);
    void wake_helpers_after(int number);
};

void HelperPool::wake_for_search(int number)
{
    if (number > int(helpers.size()))
        return;
    Helper& helper = *helpers[size_t(number - 1)];
    {
        std::lock_guard<std::mutex> lock(helper.mutex);
        helper.search_waiting = true;
    }
    helper.wake.notify_one();
}

// The helpers are woken as a tree with the first thread, number 0, at its
// root: the thread numbered n wakes helpers 2n + 1 and 2n + 2 before it
// searches. A start costs the first thread two wakes at any thread count,
// and the last of 255 helpers is woken seven steps after it.
void HelperPool::wake_helpers_after(int number)
{
    wake_for_search(2 * number + 1);
    wake_for_search(2 * number + 2);
}

// Ends the helpers past count, and waits until each has ended. None is in
// a search: the thread count changes between searches.
void HelperPool::keep_helpers(int count)
{
    while (int(helpers.size()) > count) {
        Helper& helper = *helpers.back();
        {
            std::lock_guard<std::mutex> lock(helper.mutex);
            helper.leaving = true;
        }
        helper.wake.notify_one();
        helper.thread.join();
        helpers.pop_back();
    }
}

// Adds helpers up to count, as far as the system gives memory and threads.
void HelperPool::add_helpers(int count)
{
    while (int(helpers.size()) < count) {
        auto helper = std::make_unique<Helper>();
        helper->eval_caches = take_zeroed<EvalCaches>();
        helper->history_saves = take_zeroed<HistorySaves>();
        if (helper->eval_caches == nullptr || helper->history_saves == nullptr)
            break;
        // A system that will not start another thread leaves the search
        // with the helpers it has.
        try {
            helper->thread =
                std::thread(&HelperPool::serve, this, std::ref(*helper), int(helpers.size()) + 1);
        } catch (const std::system_error&) {
            break;
        }
        helpers.push_back(std::move(helper));
    }
}

// A helper's life: it waits for a search, or to leave the pool.
void HelperPool::serve(Helper& helper, int number)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(helper.mutex);
            helper.wake.wait(lock, [&] { return helper.search_waiting || helper.leaving; });
            if (helper.leaving)
                return;
            helper.search_waiting = false;
        }
        wake_helpers_after(number);
        run_helper_copy(HelperStart{number, &root, &helper.published, helper.eval_caches,
                                    helper.history_saves, &helper.finished, apart});
        if (helpers_in_search.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(mutex);
            helper_left.notify_one();
        }
    }
}

// Ended at the end of the program, before the memory its helpers use.
HelperPool pool;

int thread_count = 1;

}  // namespace

uint64_t published_helper_nodes()
{
    uint64_t nodes = 0;
    for (const auto& helper : pool.helpers)
        nodes += helper->published.nodes.load(std::memory_order_relaxed);
    return nodes;
}

OSTREL_COPY_BEGIN

void set_search_threads(int count)
{
    thread_count = count < 1 ? 1 : count > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : count;
    pool.keep_helpers(thread_count - 1);
    pool.add_helpers(thread_count - 1);
    if (thread_count == 1)
        drop_helpers_table();
}

void start_helpers(bool apart, uint64_t node_limit, int depth_limit)
{
    if (pool.helpers.empty())
        return;
    save_position(pool.root);
    pool.apart = apart && make_helpers_table();
    helpers_deepest.store(0, std::memory_order_relaxed);
    helpers_node_limit.store(node_limit, std::memory_order_relaxed);
    helpers_depth_limit.store(depth_limit, std::memory_order_relaxed);
    for (const auto& helper : pool.helpers)
        helper->finished.finished_depth.store(0, std::memory_order_relaxed);
    helpers_stop.store(false, std::memory_order_relaxed);
    pool.helpers_in_search.store(int(pool.helpers.size()), std::memory_order_relaxed);
    pool.searching = true;
    pool.wake_helpers_after(0);
}

// A search that started no helpers (one thread, or a search that keeps to
// its own line) counts none: the counts published are cleared when the
// helpers leave a search.
uint64_t stop_helpers()
{
    if (!pool.searching)
        return 0;
    pool.searching = false;
    helpers_stop.store(true, std::memory_order_relaxed);
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        pool.helper_left.wait(lock,
                              [] { return pool.helpers_in_search.load(std::memory_order_acquire) == 0; });
    }
    const uint64_t nodes = helper_nodes();
    for (const auto& helper : pool.helpers)
        helper->published.nodes.store(0, std::memory_order_relaxed);
    return nodes;
}

uint64_t helper_nodes() { return published_helper_nodes(); }

bool helpers_kept_apart() { return pool.searching && pool.apart; }

int helpers_finished_depth() { return helpers_deepest.load(std::memory_order_relaxed); }

HelperLine deepest_helper_line(Move* moves)
{
    HelperLine line = {0, 0, 0, 0};
    for (const auto& helper : pool.helpers) {
        FinishedIteration& finished = helper->finished;
        std::lock_guard<std::mutex> lock(finished.mutex);
        const int depth = finished.finished_depth.load(std::memory_order_relaxed);
        if (depth <= line.depth)
            continue;
        line = {depth, finished.score, finished.selective_depth, finished.length};
        std::memcpy(moves, finished.moves, sizeof(Move) * size_t(finished.length));
    }
    return line;
}

// The first thread is never a helper.
bool helper_must_stop() { return false; }

OSTREL_COPY_END

#else

OSTREL_COPY_BEGIN

namespace {

OSTREL_PER_THREAD PublishedNodes* own_published = nullptr;
OSTREL_PER_THREAD FinishedIteration* own_finished = nullptr;

// A helper begins each search as a new thread would: what it learnt in the
// last one (killers, history, its lines) stays with that search.
void forget_last_search()
{
    forget_earlier_searches();
    std::memset(pv_table, 0, sizeof pv_table);
    reset_history_watch();
    node_count = 0;
    cut_count = 0;
    reset_selective_depth();
}

// Odd helpers search one ply deeper than the iteration they are on: they
// reach into the next iteration's tree while the others fill this one's.
int helper_depth(int helper, int iteration) { return iteration + (helper & 1); }

// An iteration the helper finished, for the first thread to answer with:
// only a line with a move, found by searching (a single legal move's score
// is no score).
void publish_iteration(int depth, int16_t score)
{
    if (score == ONLY_MOVE_SCORE || is_empty_move(pv_table[0][0]))
        return;
    {
        std::lock_guard<std::mutex> lock(own_finished->mutex);
        own_finished->score = score;
        own_finished->selective_depth = selective_depth;
        own_finished->length = pv_length;
        std::memcpy(own_finished->moves, pv_table[0], sizeof(Move) * size_t(pv_length));
        own_finished->finished_depth.store(depth, std::memory_order_relaxed);
    }
    int deepest = helpers_deepest.load(std::memory_order_relaxed);
    while (deepest < depth &&
           !helpers_deepest.compare_exchange_weak(deepest, depth, std::memory_order_relaxed))
        ;
}

void deepen_as_helper(int helper)
{
    for (int iteration = 1; iteration <= DEEPEST_ITERATION; iteration++) {
        // Read at each iteration: a ponder hit may hand over another limit.
        const int deepest = std::min(DEEPEST_ITERATION, helpers_depth_limit.load(std::memory_order_relaxed));
        const int depth = helper_depth(helper, iteration);
        if (depth > deepest)
            break;
        iteration_depth = depth;
        pv_length = 1;
        reset_selective_depth();
        const int16_t score = search_root(depth, int16_t(-ROOT_WINDOW), ROOT_WINDOW);
        if (is_abort(score))
            break;
        publish_iteration(depth, score);
    }
}

}  // namespace

// A helper starts no helpers of its own.
void start_helpers(bool, uint64_t, int) {}
bool helpers_kept_apart() { return false; }
int helpers_finished_depth() { return 0; }
HelperLine deepest_helper_line(Move*) { return {0, 0, 0, 0}; }
uint64_t stop_helpers() { return 0; }
uint64_t helper_nodes() { return 0; }

bool helper_must_stop()
{
    own_published->nodes.store(node_count, std::memory_order_relaxed);
    if (helpers_stop.load(std::memory_order_relaxed) || stop_requested.load(std::memory_order_relaxed))
        return true;
    const uint64_t limit = helpers_node_limit.load(std::memory_order_relaxed);
    return limit != NO_NODE_LIMIT && published_helper_nodes() >= limit;
}

OSTREL_COPY_END

void run_helper_copy(const HelperStart& start)
{
    restore_position(*start.root);
    own_published = start.published;
    own_finished = start.finished;
    entries_apart = start.apart;
    use_eval_caches(*start.eval_caches);
    use_history_saves(*start.history_saves);
    forget_last_search();
    deepen_as_helper(start.helper);
    own_published->nodes.store(node_count, std::memory_order_relaxed);
}

#endif
