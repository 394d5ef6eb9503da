// Helpers are started for each search and ended with it: a search is long
// beside starting a thread, and a helper that ends with its search leaves
// nothing behind but its caches, which are right for any search. Those are
// kept by this thread, one set for each helper, from one search to the next
// and until the thread count falls: memory that threads took and handed back
// in turn would stay with the system's per-thread heaps.
#include "search/threads.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "eval/eval.h"
#include "position/core_copy.h"
#include "search/search.h"

#ifndef OSTREL_HELPER_COPY

std::atomic<bool> helpers_stop;

OSTREL_COPY_BEGIN

namespace {

int thread_count = 1;

// The root as the first thread had it when the helpers were started; each
// helper copies it before it searches, and nothing writes it meanwhile.
SavedPosition root_position;

// Helpers wait until the last one has been started: a helper that searched
// at once would take the cores from the thread that starts the others, and
// at a hundred helpers and more starting them would take longer than many
// a search.
std::mutex start_mutex;
std::condition_variable start_signal;
bool helpers_released;

std::unique_ptr<PublishedNodes[]> published;
std::vector<std::thread> helpers;

// What a helper searches with beside its thread-local state.
struct HelperMemory {
    void* eval_caches;
    void* history_saves;
};
void delete_memory(const HelperMemory& memory)
{
    delete_eval_caches(memory.eval_caches);
    delete_history_saves(memory.history_saves);
}

// Handed back at the end of the program too, so that a leak checker finds
// nothing left.
struct HelperMemoryStore {
    std::vector<HelperMemory> sets;
    ~HelperMemoryStore()
    {
        for (const HelperMemory& memory : sets)
            delete_memory(memory);
    }
};
HelperMemoryStore helper_memory;

// Memory for count helpers, made as far as the system gives it; returns the
// helpers there is memory for.
int make_helper_memory(int count)
{
    while (int(helper_memory.sets.size()) < count) {
        const HelperMemory memory{new_eval_caches(), new_history_saves()};
        if (memory.eval_caches == nullptr || memory.history_saves == nullptr) {
            delete_memory(memory);
            break;
        }
        helper_memory.sets.push_back(memory);
    }
    return int(helper_memory.sets.size()) < count ? int(helper_memory.sets.size()) : count;
}

void drop_helper_memory(int kept)
{
    while (int(helper_memory.sets.size()) > kept) {
        delete_memory(helper_memory.sets.back());
        helper_memory.sets.pop_back();
    }
}

void wait_for_release()
{
    std::unique_lock<std::mutex> lock(start_mutex);
    start_signal.wait(lock, [] { return helpers_released; });
}

void release_helpers()
{
    {
        std::lock_guard<std::mutex> lock(start_mutex);
        helpers_released = true;
    }
    start_signal.notify_all();
}

void run_helper(int helper)
{
    const HelperMemory& memory = helper_memory.sets[size_t(helper - 1)];
    run_helper_copy(HelperStart{helper, &root_position, sizeof root_position, &published[helper - 1],
                                memory.eval_caches, memory.history_saves, wait_for_release});
}

}  // namespace

void set_search_threads(int count)
{
    thread_count = count < 1 ? 1 : count > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : count;
    drop_helper_memory(thread_count - 1);
}

int search_threads() { return thread_count; }

void start_helpers()
{
    if (thread_count == 1)
        return;
    const int helper_count = make_helper_memory(thread_count - 1);
    save_position(root_position);
    helpers_stop.store(false, std::memory_order_relaxed);
    published = std::make_unique<PublishedNodes[]>(size_t(helper_count));
    helpers_released = false;
    helpers.reserve(size_t(helper_count));
    for (int helper = 1; helper <= helper_count; helper++) {
        // A system that will not start another thread leaves the search
        // with the helpers it has.
        try {
            helpers.emplace_back(run_helper, helper);
        } catch (const std::system_error&) {
            break;
        }
    }
    release_helpers();
}

uint64_t stop_helpers()
{
    helpers_stop.store(true, std::memory_order_relaxed);
    for (std::thread& helper : helpers)
        helper.join();
    const uint64_t nodes = helper_nodes();
    helpers.clear();
    published.reset();
    return nodes;
}

uint64_t helper_nodes()
{
    uint64_t nodes = 0;
    for (size_t i = 0; i < helpers.size(); i++)
        nodes += published[i].nodes.load(std::memory_order_relaxed);
    return nodes;
}

// The first thread is never a helper.
bool helper_must_stop() { return false; }

OSTREL_COPY_END

#else

OSTREL_COPY_BEGIN

namespace {

OSTREL_PER_THREAD PublishedNodes* own_published = nullptr;

// Odd helpers search one ply deeper than the iteration they are on: they
// reach into the next iteration's tree while the others fill this one's.
int helper_depth(int helper, int iteration) { return iteration + (helper & 1); }

void deepen_as_helper(int helper)
{
    for (int iteration = 1; iteration <= DEEPEST_ITERATION; iteration++) {
        const int depth = helper_depth(helper, iteration);
        if (depth > DEEPEST_ITERATION)
            break;
        iteration_depth = depth;
        pv_length = 1;
        if (is_abort(search_root(depth, int16_t(-ROOT_WINDOW), ROOT_WINDOW)))
            break;
    }
}

}  // namespace

// A helper starts no helpers of its own.
void start_helpers() {}
uint64_t stop_helpers() { return 0; }
uint64_t helper_nodes() { return 0; }

bool helper_must_stop()
{
    own_published->nodes.store(node_count, std::memory_order_relaxed);
    return helpers_stop.load(std::memory_order_relaxed) || stop_requested.load(std::memory_order_relaxed);
}

OSTREL_COPY_END

void run_helper_copy(const HelperStart& start)
{
    // Copied whole into this copy's record before it is restored.
    SavedPosition root;
    if (start.root_size != sizeof root)
        return;
    std::memcpy(static_cast<void*>(&root), start.root, sizeof root);
    restore_position(root);
    own_published = start.published;
    use_eval_caches(start.eval_caches);
    use_history_saves(start.history_saves);
    start.wait_for_release();
    deepen_as_helper(start.helper);
    own_published->nodes.store(node_count, std::memory_order_relaxed);
}

#endif
