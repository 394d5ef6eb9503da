// The engine in a browser's Web Worker: the GUI's lines are the messages
// the page posts, which the worker's script (driver/platform_worker.js)
// hands over one line at a time through ostrel_post_line; what the engine
// writes on standard output goes back to the page a line a message.
//
// The threaded build runs the session on a thread of its own
// (PROXY_TO_PTHREAD), so the worker's thread is free to take each message
// as it comes and hand it on at once, as the native reader thread does
// with each line of standard input.
//
// The one-thread build has no second thread: the worker's messages are
// handled only while the session waits. It waits in two places. Where it
// would wait for another thread (a condition variable: the next line, the
// "stop" that ends an analysis), it gives the worker back to the browser
// until the next message; and a running search, at its clock polls, lets
// the messages that came in meanwhile be handled (Asyncify unwinds and
// rewinds the stack around both).
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <pthread.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "driver/platform.h"
#include "search/think.h"

#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>
#endif

namespace {

// Shared by the worker's thread, which posts the lines, and the session's.
struct WorkerLines {
    std::mutex mutex;
    std::condition_variable arrived;
    // Lines posted before the session reads them in the background.
    std::deque<std::string> waiting;
    bool ended = false;
    bool receiving = false;
    LineReceiver receiver;
};

WorkerLines& worker_lines()
{
    static WorkerLines* shared = new WorkerLines;
    return *shared;
}

InputLine input_line(const std::string& text)
{
    InputLine line{text, text.size() > LONGEST_LINE};
    if (line.cut)
        line.text.resize(LONGEST_LINE);
    return line;
}

// Memory is the limit: a wasm32 heap holds 2 GB, of which the table takes
// at most half; each search thread needs about 8 MB beside it (stack,
// its copy of the core's state and its caches).
constexpr int LARGEST_BROWSER_HASH_MB = 1024;

}  // namespace

// A line the page posted, without its line end.
extern "C" EMSCRIPTEN_KEEPALIVE void ostrel_post_line(const char* text)
{
    WorkerLines& lines = worker_lines();
    std::lock_guard<std::mutex> lock(lines.mutex);
    if (lines.ended)
        return;
    if (lines.receiving) {
        InputLine line = input_line(text);
        lines.receiver.line(line);
        return;
    }
    lines.waiting.emplace_back(text);
    lines.arrived.notify_one();
}

// No line will follow (under node: the end of standard input).
extern "C" EMSCRIPTEN_KEEPALIVE void ostrel_end_input()
{
    WorkerLines& lines = worker_lines();
    std::lock_guard<std::mutex> lock(lines.mutex);
    if (lines.ended)
        return;
    lines.ended = true;
    if (lines.receiving)
        lines.receiver.ended();
    lines.arrived.notify_one();
}

bool read_first_line(char* text, int size)
{
    WorkerLines& lines = worker_lines();
    std::unique_lock<std::mutex> lock(lines.mutex);
    lines.arrived.wait(lock, [&lines] { return !lines.waiting.empty() || lines.ended; });
    if (lines.waiting.empty())
        return false;
    const std::string line = lines.waiting.front() + "\n";
    lines.waiting.pop_front();
    std::strncpy(text, line.c_str(), size_t(size) - 1);
    text[size - 1] = '\0';
    return true;
}

void receive_lines(const LineReceiver& receiver)
{
    WorkerLines& lines = worker_lines();
    std::lock_guard<std::mutex> lock(lines.mutex);
    lines.receiver = receiver;
    lines.receiving = true;
    for (const std::string& text : lines.waiting) {
        InputLine line = input_line(text);
        receiver.line(line);
    }
    lines.waiting.clear();
    if (lines.ended)
        receiver.ended();
}

int largest_hash_mb() { return LARGEST_BROWSER_HASH_MB; }

#ifdef __EMSCRIPTEN_PTHREADS__

// Half the heap beside the table's half.
constexpr int MOST_BROWSER_THREADS = 64;

// As many threads as the browser says the machine has cores.
int most_threads_offered()
{
    const int cores = emscripten_num_logical_cores();
    return cores < 1 ? 1 : cores > MOST_BROWSER_THREADS ? MOST_BROWSER_THREADS : cores;
}

#else

int most_threads_offered() { return 1; }

// In platform_worker.js: each gives the worker back to the browser, the
// first until the next message arrives (at once when one has already), the
// second only for the messages already queued.
extern "C" void ostrel_wait_for_message();
extern "C" void ostrel_let_messages_in();

namespace {

// How long a search runs between two looks at the messages: "stop" and
// "isready" are answered within it, and each look costs a round through
// the browser's event loop.
constexpr long MESSAGE_LOOK_INTERVAL_NS = 10 * 1000 * 1000;

}  // namespace

// The build links with --wrap for these two: every condition variable and
// every reading of the clock comes here.
extern "C" int __real_clock_gettime(clockid_t clock, struct timespec* time);

extern "C" int __wrap_clock_gettime(clockid_t clock, struct timespec* time)
{
    static long long last_look_ns;
    const int result = __real_clock_gettime(clock, time);
    if (clock != CLOCK_MONOTONIC || result != 0)
        return result;
    const long long now_ns = time->tv_sec * 1000000000LL + time->tv_nsec;
    if (now_ns - last_look_ns >= MESSAGE_LOOK_INTERVAL_NS) {
        last_look_ns = now_ns;
        ostrel_let_messages_in();
    }
    return result;
}

// With one thread, nothing but a message can change what a waiter waits
// for: the wait lasts until the next one. A waiter checks its condition
// again after every wake, as after any spurious one.
extern "C" int __wrap_pthread_cond_wait(pthread_cond_t*, pthread_mutex_t*)
{
    ostrel_wait_for_message();
    return 0;
}

#endif

#endif
