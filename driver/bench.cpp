// The bench's positions and the search of each, and "ostrel bench".
#include "driver/bench.h"

#include <chrono>
#include <cstdio>

#include "driver/platform.h"
#include "driver/text.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/think.h"
#include "search/tt.h"

// Openings, middle games, endgames, promotions, en passant, checks, a mate
// and a stalemate.
const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5",
    "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "2r3k1/pp3ppp/2n1b3/q2p4/3P4/P1NBPN2/1P3PPP/2RQ1RK1 b - - 0 16",
    "3r1rk1/p4ppp/2p1b3/q1p5/4P3/2N1QP2/PPP3PP/2KR3R w - - 0 18",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 12",
    "2rr2k1/1p3ppp/p1n1p3/q7/3P4/P1R1PN2/1Q3PPP/2R3K1 w - - 0 20",
    "r4rk1/pp3ppp/2n1b3/q1pp4/8/P1PBPN2/2Q2PPP/R3K2R w KQ - 0 13",
    "5rk1/1q3ppp/4p3/3pP3/r2P4/2R5/1Q3PPP/2R3K1 b - - 0 27",
    "4r1k1/pp3pp1/2p4p/8/2P5/1P3QPq/P4P1P/3R2K1 w - - 0 25",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "1k6/1pp5/8/8/8/8/5PPP/6K1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/pp3k2/2p3p1/3p4/3P2P1/2P2K2/PP6/8 w - - 0 30",
    "8/8/1p6/p1p5/P1P2k2/1P6/6K1/8 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/3K4/2p5/p2b4/P7/1P6/2k5/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/5k2/8/8/8/8/1R6/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/4KBN1 w - - 0 1",
    "8/8/3k4/8/2QK4/8/8/8 w - - 0 1",
    "8/8/4k3/3n4/8/3NK3/8/8 w - - 0 1",
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    "3r4/4P3/8/8/8/8/6k1/4K3 w - - 0 1",
    "8/8/8/8/8/8/k1p5/4K3 b - - 0 1",
    "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "8/8/8/8/8/6k1/6p1/6K1 w - - 0 1",
};
// Counted from the array itself, so adding or removing a position moves the loop's bound with it.
// It has to be worked out in this file: the header declares the array without a size, and sizeof
// would not compile there.
const int BENCH_POSITION_COUNT = int(sizeof BENCH_POSITIONS / sizeof BENCH_POSITIONS[0]);

namespace {

// A reading of the steady clock, which never runs backwards. One reading means nothing by itself;
// only the difference between two is a time.
int64_t microseconds_now()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

// Takes a word only when the whole of it is a number from 1 to most: "12x" is refused because
// characters are left over. On failure count keeps its old value, and the range is checked before
// the cast to int, so nothing is cut off.
bool read_count(const char* text, int most, int& count)
{
    long long value;
    const char* end;
    if (!read_c_integer(text, value, end) || *end != '\0' || value < 1 || value > most)
        return false;
    count = int(value);
    return true;
}

// Quiet but for one line a position and the totals: OpenBench reads the
// last line.
int run_bench(int depth)
{
    // The tables must be ready before the first position is set up and searched; run_engine keeps
    // the same order.
    init_tables();
    uint64_t total_nodes = 0;
    int64_t total_us = 0;
    for (int i = 0; i < BENCH_POSITION_COUNT; i++) {
        // Stopping here leaves the totals line unprinted, so the sum over part of the list can't
        // be mistaken for the signature.
        if (!set_up_bench_position(BENCH_POSITIONS[i]))
            return 1;
        BenchSearch search = bench_search(depth, SearchListener{});
        std::printf("position %2d nodes %llu\n", i + 1, (unsigned long long)search.nodes);
        total_nodes += search.nodes;
        total_us += search.microseconds;
    }
    // Multiplied before dividing, since whole-number division first would lose the fraction:
    // 3,000,000 nodes in 1,500,000 microseconds give 2,000,000 a second. The product fits 64 bits
    // up to about 18 million million nodes. A total time of zero is counted as one microsecond,
    // which avoids a division by zero.
    const uint64_t nps = total_nodes * 1000000 / uint64_t(total_us > 0 ? total_us : 1);
    std::printf("%llu nodes %llu nps\n", (unsigned long long)total_nodes, (unsigned long long)nps);
    return 0;
}

}  // namespace

// The board is overwritten before the position is judged, so after false the refused position is
// still on it and the old one is gone.
bool set_up_bench_position(const char* fen)
{
    set_fen(fen);
    if (!position_is_playable())
        return false;
    // Entries left by the position before could cut this search short or reorder it, and the node
    // count would then depend on what had been searched earlier.
    clear_hash();
    return true;
}

// Searches whatever stands on the board, so set_up_bench_position must come first. The second
// clock reading is taken once think has returned, and the printing in run_bench falls outside the
// time.
BenchSearch bench_search(int depth, const SearchListener& listener)
{
    int64_t start = microseconds_now();
    const ThinkResult result = think(depth_limits(depth), listener);
    return BenchSearch{result.move, result.nodes, microseconds_now() - start};
}

// With no words the default depth and one thread are used, and words is not touched. Both words
// are checked before the thread count is set, so a refused command changes nothing.
int run_bench_command(int count, char** words)
{
    int depth = DEFAULT_BENCH_DEPTH;
    int threads = 1;
    if (count > 2)
        return BENCH_BAD_ARGUMENTS;
    if (count >= 1 && !read_count(words[0], MOST_BENCH_DEPTH, depth))
        return BENCH_BAD_ARGUMENTS;
    if (count == 2 && !read_count(words[1], most_threads_offered(), threads))
        return BENCH_BAD_ARGUMENTS;
    // The signature is the one thread's; more threads time a parallel
    // search of the same positions, whose counts vary from run to run.
    set_search_threads(threads);
    return run_bench(depth);
}
