// One thread reads the input and nothing else (driver/platform.h); the
// main loop takes the lines from a queue. The shared state is made once and
// never destroyed: at the end of the program the reader may still be
// waiting for input, and must find its queue where it left it.
#include "driver/input.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "driver/platform.h"

namespace {

struct QueuedLine {
    InputLine line;
    bool may_start_search;
};

struct InputQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<QueuedLine> lines;
    // Queued lines for which the main loop may start a search.
    int search_starts_queued = 0;
    bool ended = false;
    bool searching = false;
    InputHooks hooks;
    // Written once, by the main thread before the reader starts.
    bool started = false;
};

InputQueue& queue()
{
    static InputQueue* shared = new InputQueue;
    return *shared;
}

LineTurn turn_now(const InputQueue& q)
{
    if (!q.searching)
        return LineTurn::IDLE;
    return q.search_starts_queued > 0 ? LineTurn::LATER : LineTurn::THIS_SEARCH;
}

bool dealt_with_at_once(InputQueue& q, const InputLine& line)
{
    return q.hooks.urgent && !line.cut && q.hooks.urgent(line.text, turn_now(q));
}

void enqueue(InputQueue& q, InputLine line)
{
    const bool starts = !line.cut && q.hooks.may_start_search && q.hooks.may_start_search(line.text);
    q.search_starts_queued += starts;
    q.lines.push_back(QueuedLine{std::move(line), starts});
}

// On the thread that reads the input.
void line_arrived(InputLine& line)
{
    InputQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (dealt_with_at_once(q, line))
        return;
    enqueue(q, std::move(line));
    q.arrived.notify_one();
}

void input_ended()
{
    InputQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.ended = true;
    if (q.hooks.ended)
        q.hooks.ended(q.searching);
    q.arrived.notify_one();
}

}  // namespace

void start_input(const InputHooks& hooks)
{
    queue().hooks = hooks;
    queue().started = true;
    receive_lines(LineReceiver{line_arrived, input_ended});
}

bool input_is_read() { return queue().started; }

bool next_input_line(InputLine& line)
{
    InputQueue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.arrived.wait(lock, [&q] { return !q.lines.empty() || q.ended; });
    if (q.lines.empty())
        return false;
    QueuedLine& front = q.lines.front();
    q.search_starts_queued -= front.may_start_search;
    line = std::move(front.line);
    q.lines.pop_front();
    return true;
}

void set_searching(bool searching)
{
    InputQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.searching = searching;
    if (!searching)
        return;
    // Queued again in order, so that each line is seen behind the search
    // starts before it, as it arrived.
    std::deque<QueuedLine> waiting;
    waiting.swap(q.lines);
    q.search_starts_queued = 0;
    for (QueuedLine& queued : waiting) {
        if (!dealt_with_at_once(q, queued.line))
            enqueue(q, std::move(queued.line));
    }
    if (q.ended && q.hooks.ended)
        q.hooks.ended(true);
}
