// The bench: a fixed list of positions, each searched to one depth with a
// cleared table. Its total node count is the engine's signature; only the
// times may differ between two runs. Shared by ostrel-bench and by
// "ostrel bench", which OpenBench runs.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "search/think.h"

constexpr int DEFAULT_BENCH_DEPTH = 9;
constexpr int MOST_BENCH_DEPTH = MAX_PLY - 1;

extern const char* const BENCH_POSITIONS[];
extern const int BENCH_POSITION_COUNT;

// Sets up fen as the bench searches it, the table cleared; false when the
// position is not one the engine can play from.
bool set_up_bench_position(const char* fen);

struct BenchSearch {
    Move best;
    uint64_t nodes;
    int64_t microseconds;  // the search alone, not the clearing before it
};

BenchSearch bench_search(int depth, const SearchListener& listener);

// "ostrel bench WORDS": the count words after "bench", [DEPTH [THREADS]],
// run the bench and give its status; words it cannot use give
// BENCH_BAD_ARGUMENTS, and the caller prints the usage.
constexpr int BENCH_BAD_ARGUMENTS = 2;
int run_bench_command(int count, char** words);
