// The UCI session: a thread reads the GUI's lines and answers at once what
// must not wait for the search ("isready"), or stops it ("stop", "quit",
// the end of the input); the main thread handles every other line in
// order and runs the searches.
#include "driver/uci/uci.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/strength.h"

namespace {

// The opponent played the move pondered on: the search goes on as the
// engine's own, with the clock of its "go" from now on.
void take_ponderhit()
{
    const SearchLimits& on_move = uci_go().limits_at_ponderhit;
    session.watch.endless = only_a_stop_ends(limits_at_level(on_move));
    session_ponder_hit(on_move, uci_go().on_clock);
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
    if (starts_search && session.watch.endless.load())
        session_stop_search();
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
        session_quit_search();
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
        session_stop_search();
    } else if (word == "ponderhit") {
        if (session.watch.ponder_phase.load() == PonderPhase::PONDERING)
            take_ponderhit();
    } else {
        return false;
    }
    return true;
}

// A search that nothing but a "stop" would end is stopped when the input
// ends; any other runs to its end, so that a script piped in is carried
// out in full.
void input_ended(bool searching)
{
    if (searching && session.watch.endless.load())
        session_stop_search();
}

void run_go()
{
    const UciGo& go = uci_go();
    if (go.perft_depth > 0) {
        // A count ends by itself; a stop or quit may end it sooner.
        session.watch.endless = false;
        start_listening();
        send_perft(go.perft_depth);
        stop_listening();
        return;
    }
    session.watch.endless =
        go.waits_for_stop || only_a_stop_ends(go.analysis ? go.limits : limits_at_level(go.limits));
    send_bestmove(uci_think(go));
}

}  // namespace

int run_uci()
{
    start_uci_session();
    use_uci_defaults();
    send_uci_identity();
    start_input(InputHooks{answer_during_search, uci_may_start_search, input_ended});
    InputLine line;
    while (!session.watch.quit_arrived && next_input_line(line)) {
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
