// "go": the limits of the next search. The clock's words go through the
// same time policy as the xboard front-end's; movetime is the budget
// itself, depth and nodes are limits on top of either.
#include <algorithm>

#include "driver/output.h"
#include "driver/session.h"
#include "driver/strength.h"
#include "driver/uci/uci.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "position/position.h"

namespace {

// Larger values than these are no clock a game is played with; they are
// refused rather than left to overflow a budget.
constexpr long long LONGEST_TIME_MS = 1000LL * 1000 * 1000 * 1000;
constexpr long long MOST_MOVES = 1000 * 1000;

struct GoWords {
    long long time[2] = {0, 0};
    bool has_time[2] = {false, false};
    long long increment[2] = {0, 0};
    long long moves_to_go = 0;
    long long move_time = -1;
    long long depth = 0;
    long long mate = 0;
    long long perft = 0;
    // "perft" was among the words, with a depth or not.
    bool perft_asked = false;
    // A limit was refused: the search it would have ended has none.
    bool limit_refused = false;
    uint64_t nodes = NO_NODE_LIMIT;
    bool infinite = false;
    bool ponder = false;
    std::vector<std::string> search_moves;
};

enum class ClockPart { NONE, TIME, INCREMENT };

struct NumberWord {
    const char* word;
    long long min;
    long long max;
    long long GoWords::*field;
    ClockPart part;
    int side;  // the side whose clock it is
};

// GUIs send a negative time left when the engine has overstepped it.
const NumberWord NUMBER_WORDS[] = {
    {"wtime", -LONGEST_TIME_MS, LONGEST_TIME_MS, nullptr, ClockPart::TIME, WHITE},
    {"btime", -LONGEST_TIME_MS, LONGEST_TIME_MS, nullptr, ClockPart::TIME, BLACK},
    {"winc", 0, LONGEST_TIME_MS, nullptr, ClockPart::INCREMENT, WHITE},
    {"binc", 0, LONGEST_TIME_MS, nullptr, ClockPart::INCREMENT, BLACK},
    {"movestogo", 1, MOST_MOVES, &GoWords::moves_to_go, ClockPart::NONE, WHITE},
    {"movetime", 0, LONGEST_TIME_MS, &GoWords::move_time, ClockPart::NONE, WHITE},
    {"depth", 1, MOST_MOVES, &GoWords::depth, ClockPart::NONE, WHITE},
    {"mate", 1, MOST_MOVES, &GoWords::mate, ClockPart::NONE, WHITE},
    {"perft", 1, DEEPEST_PERFT, &GoWords::perft, ClockPart::NONE, WHITE},
};

void store_number(GoWords& go, const NumberWord& word, long long value)
{
    switch (word.part) {
    case ClockPart::NONE: go.*word.field = value; break;
    case ClockPart::TIME:
        go.time[word.side] = value;
        go.has_time[word.side] = true;
        break;
    case ClockPart::INCREMENT: go.increment[word.side] = value; break;
    }
}

const NumberWord* find_number_word(const std::string& word)
{
    for (const NumberWord& number : NUMBER_WORDS)
        if (word == number.word)
            return &number;
    return nullptr;
}

void refuse(const std::string& word, const std::string& value, const std::string& why)
{
    send_info_string("refused go " + quoted(word) + " " + quoted(value) + ": " + why);
}

// Reads the value after words[i]; returns the index of the last word used.
size_t read_number_word(GoWords& go, const NumberWord& number, const std::vector<std::string>& words,
                        size_t i)
{
    if (i + 1 >= words.size()) {
        refuse(words[i], "", "a number is needed");
        go.limit_refused = true;
        return i;
    }
    long long value;
    if (read_number(words[i + 1], number.min, number.max, value)) {
        store_number(go, number, value);
    } else {
        refuse(words[i], words[i + 1],
               "a whole number from " + std::to_string(number.min) + " to " + std::to_string(number.max));
        go.limit_refused = true;
    }
    return i + 1;
}

size_t read_nodes(GoWords& go, const std::vector<std::string>& words, size_t i)
{
    if (i + 1 < words.size() && read_count(words[i + 1], go.nodes))
        return i + 1;
    refuse(words[i], i + 1 < words.size() ? words[i + 1] : "", "a count of nodes is needed");
    go.limit_refused = true;
    return i + 1 < words.size() ? i + 1 : i;
}

GoWords read_go_words(const std::vector<std::string>& words, size_t first)
{
    GoWords go;
    for (size_t i = first; i < words.size(); i++) {
        const std::string& word = words[i];
        if (const NumberWord* number = find_number_word(word)) {
            go.perft_asked |= number->field == &GoWords::perft;
            i = read_number_word(go, *number, words, i);
        } else if (word == "nodes")
            i = read_nodes(go, words, i);
        else if (word == "infinite")
            go.infinite = true;
        else if (word == "ponder")
            go.ponder = true;
        else if (word == "searchmoves")
            for (; i + 1 < words.size() && begins_with_squares(words[i + 1]); i++)
                go.search_moves.push_back(words[i + 1]);
        else
            send_info_string("ignored go word " + quoted(word));
    }
    return go;
}

// The engine's own clock, with the moves to the control when the GUI says
// them; otherwise the whole game is one control. The move is not counted
// here: a ponder search that never becomes the engine's move is none.
SearchLimits limits_on_clock(const GoWords& go, int side)
{
    TimeControl& control = session.time_control;
    set_uci_clock(control, double(go.time[side]), double(go.increment[side]), int(go.moves_to_go));
    return limits_for_next_move(control);
}

// A mate in n moves lies within 2n - 1 plies.
int plies_for_mate(long long moves) { return int(std::min<long long>(2 * moves - 1, DEEPEST_ITERATION)); }

// A GUI that sent a limit the engine cannot read meant the search to end
// by itself: rather than search until a "stop" that may never come, the
// search has a short fixed budget, and the GUI is told so.
constexpr double REFUSED_LIMIT_BUDGET_MS = 1000;

void replace_refused_limit(const GoWords& go, SearchLimits& limits)
{
    if (!go.limit_refused || go.infinite || !only_a_stop_ends(limits))
        return;
    limits.budget_ms = REFUSED_LIMIT_BUDGET_MS;
    send_info_string("a refused limit is replaced by a search of " +
                     std::to_string(int(REFUSED_LIMIT_BUDGET_MS)) + " ms");
}

// The limits of the go as the engine's own move; "ponder" aside.
SearchLimits limits_on_move(const GoWords& go)
{
    SearchLimits limits;
    limits.infinite = go.infinite;
    // Analysis runs until stopped: the clock has no say.
    if (!go.infinite && go.has_time[side_to_move])
        limits = limits_on_clock(go, side_to_move);
    if (go.move_time >= 0)
        limits.budget_ms = std::min(limits.budget_ms, double(go.move_time));
    if (go.depth > 0)
        limits.depth = int(std::min<long long>(go.depth, DEEPEST_ITERATION));
    if (go.mate > 0)
        limits.depth = std::min(limits.depth, plies_for_mate(go.mate));
    limits.nodes = go.nodes;
    // However short the time, the answer is a searched move with a score.
    limits.guaranteed_depth = 1;
    limits.lines = session.search_lines;
    // Only the clock asks for a single legal move at once; a depth, a count
    // of nodes or a time the user chose is searched to.
    limits.single_move_ends = !go.infinite && go.has_time[side_to_move];
    replace_refused_limit(go, limits);
    return limits;
}

// A ponder search has no clock, and neither a mate nor a single legal
// move ends it: the opponent has not moved yet.
SearchLimits limits_of_ponder_search(const SearchLimits& on_move)
{
    SearchLimits limits = on_move;
    limits.budget_ms = NO_BUDGET;
    limits.infinite = true;
    limits.single_move_ends = false;
    return limits;
}

UciGo limits_of(const GoWords& go)
{
    UciGo prepared;
    prepared.ponder = go.ponder;
    prepared.waits_for_stop = go.infinite || go.ponder;
    prepared.on_clock = !go.infinite && go.has_time[side_to_move];
    // An analysis shows the position as it is, whatever the level.
    prepared.analysis = go.infinite;
    const SearchLimits on_move = limits_on_move(go);
    if (go.ponder) {
        prepared.limits = limits_of_ponder_search(on_move);
        prepared.limits_at_ponderhit = on_move;
    } else {
        prepared.limits = on_move;
    }
    return prepared;
}

// The legal move the text names, as the generator lists it.
const Move* named_move(const std::string& text, const Move* legal, int legal_count)
{
    for (int i = 0; i < legal_count; i++)
        if (move_text(legal[i]) == text)
            return &legal[i];
    return nullptr;
}

// searchmoves confines the root to the legal moves it names; the others are
// left out and named, and with none left every move is searched.
void choose_search_moves(const std::vector<std::string>& texts, SearchLimits& limits)
{
    Move legal[MOVE_LIST_SIZE];
    const int legal_count = list_legal_moves(legal);
    std::string left_out;
    limits.chosen_move_count = 0;
    for (const std::string& text : texts) {
        const Move* move = looks_like_move(text) ? named_move(text, legal, legal_count) : nullptr;
        if (move == nullptr)
            left_out += " " + quoted(text);
        else if (limits.chosen_move_count < MOVE_LIST_SIZE)
            limits.chosen_moves[limits.chosen_move_count++] = *move;
    }
    if (!left_out.empty())
        send_info_string("searchmoves left out what is no legal move here:" + left_out +
                         (limits.chosen_move_count == 0 ? "; every move is searched" : ""));
}

// Large: kept once rather than on the stack.
PerftDivision division;

}  // namespace

void send_perft(int depth)
{
    perft_divide(depth, division, &stop_requested, PerftMoves::EVERY_LEGAL_MOVE);
    if (division.stopped) {
        send_info_string("go perft stopped before its count was done");
        return;
    }
    if (division.overflow) {
        send_info_string("refused go perft: a position has too many moves to count");
        return;
    }
    uint64_t leaves = 0;
    for (int i = 0; i < division.move_count; i++) {
        send_line(move_text(division.moves[i]) + ": " + std::to_string(division.leaves[i]));
        leaves += division.leaves[i];
    }
    send_line("");
    send_line("Nodes searched: " + std::to_string(leaves));
}

UciGo& uci_go() { return session.pending; }

bool only_a_stop_ends(const SearchLimits& limits)
{
    return limits.infinite || (limits.budget_ms == NO_BUDGET && limits.nodes == NO_NODE_LIMIT &&
                               limits.depth >= DEEPEST_ITERATION);
}

void forget_control() { session.time_control.counting_to_control = false; }

bool prepare_go(const std::vector<std::string>& words, size_t first)
{
    if (!session.position_given) {
        send_info_string("refused go: no position has been set up");
        send_line("bestmove 0000");
        return false;
    }
    GoWords go = read_go_words(words, first);
    // A count asked for with no depth it can take is refused, not turned
    // into a search that nothing ends; the refusal has been said.
    if (go.perft_asked && go.perft == 0)
        return false;
    UciGo& pending = uci_go();
    pending = limits_of(go);
    pending.perft_depth = int(go.perft);
    if (!go.search_moves.empty()) {
        choose_search_moves(go.search_moves, pending.limits);
        // A ponderhit keeps to the same moves.
        pending.limits_at_ponderhit.chosen_move_count = pending.limits.chosen_move_count;
        std::copy(pending.limits.chosen_moves, pending.limits.chosen_moves + pending.limits.chosen_move_count,
                  pending.limits_at_ponderhit.chosen_moves);
    }
    return true;
}
