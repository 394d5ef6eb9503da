// What both fuzz targets need: the engine's output out of the way, and a
// fresh, reproducible engine state for every input without paying for a
// 64 MiB clear each time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "driver/hash_size.h"
#include "driver/session.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/think.h"
#include "search/tt.h"

// The targets link with --wrap for clear_hash, so that the protocol's "new"
// comes to __wrap_ below; __real_ is the engine's own.
extern "C" void __real__Z10clear_hashv();

// A table this small is cleared by hand: a few microseconds, where a
// system call and the faults that bring its pages back cost more.
constexpr size_t LARGEST_TABLE_CLEARED_BY_HAND = 256 * 1024;

// clear_hash writes the whole table, 64 MiB by default. Handing the table's
// pages back to the kernel costs only the pages the last input touched, and
// they come back as zeros: the table clear_hash leaves. The partial pages at
// either end are cleared by hand. A table no search has used since it was
// made or last cleared is clear already.
inline void forget_hash_table()
{
    if (!hash_in_use)
        return;
    hash_in_use = false;
    const size_t bytes = sizeof(HashEntry) * hash_entries;
    if (bytes <= LARGEST_TABLE_CLEARED_BY_HAND) {
        std::memset(static_cast<void*>(hash_table), 0, bytes);
        return;
    }
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = uintptr_t(hash_table);
    const uintptr_t end = begin + bytes;
    const uintptr_t first = (begin + page - 1) & ~(page - 1);
    const uintptr_t last = end & ~(page - 1);
    std::memset(static_cast<void*>(hash_table), 0, first - begin);
    std::memset(reinterpret_cast<void*>(last), 0, end - last);
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0)
        __real__Z10clear_hashv();
}

// Not inline: the linker must find it, and each target is one file.
extern "C" void __wrap__Z10clear_hashv() { forget_hash_table(); }

inline bool hash_table_is_clear()
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(hash_table);
    for (size_t i = 0; i < sizeof(HashEntry) * hash_entries; i++)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Once per run: a table that forget_hash_table did not clear would make every
// later input depend on the ones before it.
inline void check_forgetting_clears()
{
    write_entry(0, HashRecord{1, 0, 0, 0, 0, 0});
    write_entry(uint32_t(hash_entries / 2), HashRecord{2, 0, 0, 0, 0, 0});
    write_entry(uint32_t(hash_entries - 1), HashRecord{0, 0, 0, 3, 0, 0});
    hash_in_use = true;
    forget_hash_table();
    if (!hash_table_is_clear()) {
        std::fprintf(stderr, "forget_hash_table left entries behind\n");
        std::abort();
    }
}

// The size of a search, whatever its limits, in every target. Most of an
// input's time went to its searches (a protocol-1 input played a dozen
// moves or so of a thousand nodes and more each), yet a search one ply
// deep with its quiescence reads all the code between the reader and the
// search that an input drives: the reports, the moves shown and played,
// pondering, the clock's budget. Deeper searches are for the search's own
// tests and the bench. Sixty-four nodes finish a ply in quiet positions and
// cut it short in busy ones, so that inputs reach both ends of a search; the
// fuzz build polls at every node (search/root.cpp), so the bound holds to
// the node. The targets link with --wrap for think and hand_over_limits
// (CMakeLists.txt), so that every search the driver starts, and the limits
// a ponder hit hands over, come through the two below.
constexpr uint64_t FUZZED_NODES = 64;
constexpr int FUZZED_DEPTH = 1;

extern "C" ThinkResult
__real__ZN10first_copy5thinkERK12SearchLimitsRK14SearchListener(const SearchLimits& limits,
                                                                const SearchListener& listener);
extern "C" void __real__ZN10first_copy16hand_over_limitsERK12SearchLimits(const SearchLimits& limits);

inline SearchLimits within_fuzzed_size(const SearchLimits& limits)
{
    SearchLimits bounded = limits;
    if (bounded.nodes > FUZZED_NODES)
        bounded.nodes = FUZZED_NODES;
    if (bounded.depth > FUZZED_DEPTH)
        bounded.depth = FUZZED_DEPTH;
    return bounded;
}

extern "C" ThinkResult
__wrap__ZN10first_copy5thinkERK12SearchLimitsRK14SearchListener(const SearchLimits& limits,
                                                                const SearchListener& listener)
{
    return __real__ZN10first_copy5thinkERK12SearchLimitsRK14SearchListener(within_fuzzed_size(limits),
                                                                           listener);
}

extern "C" void __wrap__ZN10first_copy16hand_over_limitsERK12SearchLimits(const SearchLimits& limits)
{
    __real__ZN10first_copy16hand_over_limitsERK12SearchLimits(within_fuzzed_size(limits));
}

// Clock readings one search may take: with the clock stepping, a budget of
// 30 ms lets a search finish a few iterations or stop inside one, and keeps
// inputs short.
constexpr double LONGEST_BUDGET_MS = 30;
// Past this many searches in one input the engine moves with no time at
// all, so that an input of thousands of "go" lines cannot pass for a hang.
constexpr int SEARCHED_TURNS = 32;
// A depth alone, with no clock, is searched to this depth at most.
constexpr int DEEPEST_UNTIMED = 4;

// The start position as set_fen leaves it, kept once before the first
// input: putting it back is a copy, where reading the FEN again would run
// the traced reader for every input.
inline SavedPosition start_position;

// The most threads an input may search with. A helper is started, woken,
// stopped and ended the same way at two threads as at more; only helpers
// that wake further helpers need four, and the threads' own tests run those
// under the thread sanitizer. Each further thread is another to create and
// wait for in every search of every input that asks for them, most of such
// an input's time.
constexpr int MOST_FUZZED_THREADS = 2;

// What a position and its searches leave behind that a later search could
// see, for the FEN target, whose inputs set nothing else.
inline void start_searches_afresh()
{
    forget_hash_table();
    forget_earlier_searches();
    step_clock(0);
    restore_position(start_position);
}

// A session as the engine starts it, made once: a new one is 180 KB to
// clear before it is copied, most of it the level's room for its lines.
inline const Session fresh_session{};

// Everything a game leaves behind that a later game could see.
inline void start_afresh()
{
    start_searches_afresh();
    // A thread count one input set would have every later input search on
    // that many threads.
    set_search_threads(1);
    session = fresh_session;
}

// Keeps the engine's next search in play short, whatever the input set, as
// the search numbered SEARCH of the input: the handling of the limits is
// what is fuzzed, not their size. A clock is scaled down, a fixed time per
// move and a depth are cut, and past SEARCHED_TURNS the clock is empty.
inline void bound_the_next_search(int search)
{
    TimeControl& control = session.time_control;
    if (search > SEARCHED_TURNS) {
        control.clock_ms = 0;
        control.fixed_move_ms = NO_BUDGET;
        control.clock_given = true;
    }
    if (control.fixed_move_ms != NO_BUDGET && control.fixed_move_ms > LONGEST_BUDGET_MS)
        control.fixed_move_ms = LONGEST_BUDGET_MS;
    double budget = plain_share_ms(control);
    if (budget > LONGEST_BUDGET_MS)
        control.clock_ms *= LONGEST_BUDGET_MS / budget;
    if (control.depth_limit > DEEPEST_UNTIMED)
        control.depth_limit = DEEPEST_UNTIMED;
}

inline void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// What every position must keep, however it was reached: piece lists that
// agree with the board, a key that agrees with both, and the current key at
// the end of the game's list.
inline void check_position()
{
    for (int color = WHITE; color <= BLACK; color++) {
        if (live_state.piece_count[color] > PIECE_LIST_SIZE)
            fail("piece count beyond the list");
        for (int slot = 0; slot < live_state.piece_count[color]; slot++) {
            int sq = piece_list[color][slot];
            if (!on_board(sq) || board[sq].color != color || board[sq].slot != slot)
                fail("piece list disagrees with the board");
        }
    }
    if (live_state.hash_key != compute_hash_key())
        fail("key disagrees with the board");
    if (game_key_count < 0 || game_key_count >= GAME_KEYS_SIZE ||
        game_keys[game_key_count] != live_state.hash_key)
        fail("the game's key list does not end in the current key");
}

inline ssize_t discard_output(void*, const char*, size_t size) { return ssize_t(size); }

// The engine's lines go nowhere, as they would to /dev/null, but without a
// system call for every line the engine flushes.
inline void silence_engine_output()
{
    FILE* nowhere =
        fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, discard_output, nullptr, nullptr});
    if (!nowhere)
        std::abort();
    stdout = nowhere;
}

// The table of every input, unless the input sets another: the code that
// reads and writes it is the same at every size. A search of a few dozen
// nodes fills a few hundred entries, and clearing this many between inputs
// costs microseconds, where the 1 MiB of the smallest size a GUI can set
// cost more than the input's search.
constexpr uint64_t FUZZED_TABLE_ENTRIES = 4096;

inline void use_fuzzed_table()
{
    if (hash_entries != FUZZED_TABLE_ENTRIES && !resize_hash(FUZZED_TABLE_ENTRIES))
        fail("no memory for the fuzzed table");
}

// Once per fuzzing process, before the first input: forgetting must clear
// both the table of the GUI's sizes and the fuzzed one.
inline void prepare_engine_for_fuzzing()
{
    silence_engine_output();
    init_tables();
    set_fen(START_FEN);
    save_position(start_position);
    set_hash_megabytes(MIN_HASH_MB);
    check_forgetting_clears();
    use_fuzzed_table();
    check_forgetting_clears();
}

// A fresh session for an input of lines, with the table back at the
// fuzzing size (an input may have set another) and cleared.
inline void start_line_session()
{
    use_fuzzed_table();
    start_afresh();
}

// The lines of an input, as the input thread hands them on: the next one
// from begin, without its line end; false when none is left.
inline bool next_fuzzed_line(const std::string& input, size_t& begin, std::string& line)
{
    if (begin >= input.size())
        return false;
    size_t end = input.find('\n', begin);
    if (end == std::string::npos)
        end = input.size();
    line = input.substr(begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Hands the lines of an input to handle one by one, as the input thread
// would, until it returns false; the position must agree with itself after
// every line and at the end.
template <typename HandleLine> void run_fuzzed_lines(const uint8_t* data, size_t size, HandleLine handle)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    std::string line;
    while (next_fuzzed_line(input, begin, line) && handle(line))
        check_position();
    check_position();
}
