// The UCI session: a thread reads the GUI's lines and answers at once what
// must not wait for the search ("isready"), or stops it ("stop", "quit",
// the end of the input); the main thread handles every other line in
// order and runs the searches.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "driver/input.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/strength.h"
#include "driver/uci/uci.h"

namespace {

std::atomic<bool> quit_arrived;
// From "go ponder" until "ponderhit" or the end of its search.
std::atomic<bool> pondering;
// The "ponderhit" came: the search is the engine's move, on its clock.
std::atomic<bool> ponderhit_heard;
// A search that nothing but a "stop" would end is stopped when the input
// ends; any other runs to its end, so that a script piped in is carried
// out in full.
std::atomic<bool> endless;

// An analysis or a ponder search that ends early waits here for the word
// that ends it.
std::mutex stop_mutex;
std::condition_variable stop_signal;

void stop_search()
{
    std::lock_guard<std::mutex> lock(stop_mutex);
    request_stop();
    stop_signal.notify_all();
}

// The opponent played the move pondered on: the search goes on as the
// engine's own, with the clock of its "go" from now on.
void take_ponderhit()
{
    std::lock_guard<std::mutex> lock(stop_mutex);
    const SearchLimits& on_move = uci_go().limits_at_ponderhit;
    pondering = false;
    ponderhit_heard = true;
    endless = only_a_stop_ends(limits_at_level(on_move));
    session_ponder_hit(on_move, uci_go().on_clock);
    stop_signal.notify_all();
}

// After "ponderhit" the answer waits only if the "go" was also "infinite".
bool answer_due(const UciGo& go)
{
    return stop_requested.load(std::memory_order_relaxed) ||
           (ponderhit_heard.load() && !go.limits_at_ponderhit.infinite);
}

void wait_for_answer(const UciGo& go)
{
    std::unique_lock<std::mutex> lock(stop_mutex);
    stop_signal.wait(lock, [&go] { return answer_due(go); });
}

// The last line; the answer to "go infinite" and "go ponder" then waits
// for the word that the reader hears, while the reader still listens.
void wait_for_answer_if_asked(const SearchedMove& searched)
{
    send_search_end(searched);
    if (uci_go().waits_for_stop)
        wait_for_answer(uci_go());
}

// UCI's first word comes after any blanks.
std::string command_word(const std::string& line)
{
    std::vector<std::string> words = split_words(line);
    return words.empty() ? std::string() : words[0];
}

// A "go" that arrives while a search runs that only a "stop" would end
// ends that search first, as a "stop" would: that search answers its own
// bestmove, and the new "go" is taken in its turn. A search that ends by
// itself is left to end: the "go" waits for it, as a script piped in
// expects.
void end_endless_search_before(bool starts_search)
{
    if (starts_search && endless.load())
        stop_search();
}

// On the reader's thread, under the input queue's lock. "quit" ends every
// search and "isready" is answered whatever is queued; the other words act
// on the search they follow.
bool answer_during_search(const std::string& line, LineTurn turn)
{
    if (turn == LineTurn::IDLE)
        return false;
    const std::string word = command_word(line);
    if (word == "quit") {
        quit_arrived = true;
        stop_search();
        return true;
    }
    if (word == "isready") {
        send_line("readyok");
        return true;
    }
    end_endless_search_before(uci_may_start_search(line));
    if (turn == LineTurn::LATER)
        return false;
    if (word == "stop") {
        stop_search();
    } else if (word == "ponderhit") {
        if (pondering.load())
            take_ponderhit();
    } else {
        return false;
    }
    return true;
}

void input_ended(bool searching)
{
    if (searching && endless.load())
        stop_search();
}

void run_go()
{
    const UciGo& go = uci_go();
    if (go.perft_depth > 0) {
        // A count ends by itself; a stop or quit may end it sooner.
        endless = false;
        start_listening();
        send_perft(go.perft_depth);
        stop_listening();
        return;
    }
    pondering = go.ponder;
    ponderhit_heard = false;
    endless = go.waits_for_stop || only_a_stop_ends(go.analysis ? go.limits : limits_at_level(go.limits));
    const Move best = uci_think(go, wait_for_answer_if_asked);
    pondering = false;
    send_bestmove(best);
}

}  // namespace

int run_uci()
{
    start_uci_session();
    use_uci_defaults();
    send_uci_identity();
    start_input(InputHooks{answer_during_search, uci_may_start_search, input_ended});
    InputLine line;
    while (!quit_arrived && next_input_line(line)) {
        if (line.cut) {
            send_info_string("refused a line longer than " + std::to_string(LONGEST_LINE) + " characters");
            continue;
        }
        switch (uci_line(line.text)) {
        case UciOutcome::QUIT: return 0;
        case UciOutcome::SEARCH: run_go(); break;
        case UciOutcome::READ_NEXT: break;
        }
    }
    return 0;
}
