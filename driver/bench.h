// The bench: a fixed list of positions, each searched to one depth with a
// cleared table. Its total node count is the engine's signature; only the
// times may differ between two runs. Shared by ostrel-bench and by
// "ostrel bench", which OpenBench runs.
#pragma once

#include <cstdint>

#include "search/think.h"

constexpr int DEFAULT_BENCH_DEPTH = 9;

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

// "ostrel ARGUMENTS": "bench [DEPTH [THREADS]]" runs the bench; anything
// else gets a usage line and status 2.
int run_command_line(int argc, char** argv);
