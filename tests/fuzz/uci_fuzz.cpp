// Arbitrary bytes as the lines of a UCI session, handed to the line handler
// one by one as the input thread would, with each search a "go" prepares
// run at once and answered; the position left after every line must still
// agree with itself, and every move announced must be legal. The clock
// moves one millisecond per reading, so every run of an input searches the
// same nodes.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/options.h"
#include "driver/session.h"
#include "driver/uci/uci.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

// Every search stops at this depth and this many nodes at the latest;
// budgets and the count of searches are cut as in the xboard targets.
constexpr int DEEPEST_SEARCH = DEEPEST_UNTIMED;
constexpr uint64_t MOST_NODES = 20000;
// A table of this size at most: the handling of Hash is the same for any
// size, and a gigabyte per input is not, nor is a table of megabytes taken
// and given back in every input that sets one.
constexpr int LARGEST_FUZZED_MB = MIN_HASH_MB;
// Any other number an option is set to: a few lines of MultiPV, say.
constexpr int LARGEST_FUZZED_VALUE = 4;
// A count of the move tree this deep at most: deeper ones read no other
// code, only take longer.
constexpr int FUZZED_PERFT_DEPTH = 2;

int searches;

bool is_digits(const std::string& word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whether word is name, in any case, as the option names are read.
bool is_word_any_case(const std::string& word, const char* name)
{
    if (word.size() != std::strlen(name))
        return false;
    for (size_t i = 0; i < word.size(); i++)
        if (std::tolower(static_cast<unsigned char>(word[i])) != name[i])
            return false;
    return true;
}

// A large number given as an option's value is made small: for Hash only
// the table's size changes with it, for Threads the count of helpers, and
// for the rest their handling is the same for any number.
std::string bounded(const std::string& line)
{
    if (line.find("setoption") == std::string::npos)
        return line;
    std::vector<std::string> words = split_words(line);
    bool setoption = false;
    int largest = LARGEST_FUZZED_VALUE;
    for (const std::string& word : words) {
        setoption |= word == "setoption";
        if (is_word_any_case(word, "threads"))
            largest = MOST_FUZZED_THREADS;
        if (is_word_any_case(word, "hash"))
            largest = LARGEST_FUZZED_MB;
    }
    if (!setoption)
        return line;
    std::string rewritten;
    for (const std::string& word : words) {
        bool large = is_digits(word) && (word.size() > 3 || std::atoi(word.c_str()) > largest);
        rewritten += (rewritten.empty() ? "" : " ") + (large ? std::to_string(largest) : word);
    }
    return rewritten;
}

void bound(SearchLimits& limits)
{
    if (++searches > SEARCHED_TURNS)
        limits.budget_ms = 0;
    if (limits.budget_ms > LONGEST_BUDGET_MS)
        limits.budget_ms = LONGEST_BUDGET_MS;
    if (limits.depth > DEEPEST_SEARCH)
        limits.depth = DEEPEST_SEARCH;
    if (limits.nodes > MOST_NODES)
        limits.nodes = MOST_NODES;
}

bool is_legal_here(const Move& move)
{
    static SavedPosition before;
    save_position(before);
    Move played;
    bool legal = play_listed_move(move.from, move.to, move.flags & PROMO_FLAGS, &played);
    restore_position(before);
    return legal;
}

void search_now()
{
    UciGo& go = uci_go();
    if (go.perft_depth > 0) {
        send_perft(go.perft_depth < FUZZED_PERFT_DEPTH ? go.perft_depth : FUZZED_PERFT_DEPTH);
        return;
    }
    bound(go.limits);
    Move best = uci_think(go);
    if (!is_empty_move(best) && !is_legal_here(best))
        fail("the move announced is not legal");
    send_bestmove(best);
}

void start_session()
{
    start_line_session();
    use_uci_defaults();
    searches = 0;
    start_uci_session();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_engine_for_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start_session();
    run_fuzzed_lines(data, size, [](const std::string& line) {
        UciOutcome outcome = uci_line(bounded(line));
        if (outcome == UciOutcome::SEARCH)
            search_now();
        return outcome != UciOutcome::QUIT;
    });
    return 0;
}
