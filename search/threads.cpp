// Helpers are started for each search and ended with it: a search is long
// beside starting a thread, and a helper that ends with its search leaves
// nothing behind but its caches, which are right for any search. Those are
// kept by this thread, one set for each helper, from one search to the next
// and until the thread count falls: memory that threads took and handed back
// in turn would stay with the system's per-thread heaps.
#include "search/threads.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "eval/eval.h"
#include "search/search.h"

namespace {

int thread_count = 1;

// The root as the first thread had it when the helpers were started; each
// helper copies it before it searches, and nothing writes it meanwhile.
SavedPosition root_position;

std::atomic<bool> helpers_stop;

// Helpers wait until the last one has been started: a helper that searched
// at once would take the cores from the thread that starts the others, and
// at a hundred helpers and more starting them would take longer than many
// a search.
std::mutex start_mutex;
std::condition_variable start_signal;
bool helpers_released;

// What a helper tells the first thread: the nodes it has counted. Each on a
// cache line of its own, so that one helper's count does not slow another.
struct alignas(64) PublishedNodes {
    std::atomic<uint64_t> nodes;
};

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

thread_local PublishedNodes* own_published = nullptr;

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
    restore_position(root_position);
    own_published = &published[helper - 1];
    use_eval_caches(helper_memory.sets[size_t(helper - 1)].eval_caches);
    use_history_saves(helper_memory.sets[size_t(helper - 1)].history_saves);
    wait_for_release();
    deepen_as_helper(helper);
    own_published->nodes.store(node_count, std::memory_order_relaxed);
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

bool is_helper_thread() { return own_published != nullptr; }

bool helper_must_stop()
{
    own_published->nodes.store(node_count, std::memory_order_relaxed);
    return helpers_stop.load(std::memory_order_relaxed) || stop_requested.load(std::memory_order_relaxed);
}
