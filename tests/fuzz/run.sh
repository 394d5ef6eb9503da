#!/bin/sh
# tests/fuzz/run.sh [SECONDS]: builds the fuzz targets (fuzz preset) and runs
# each for SECONDS (default 60), starting from its corpus in the tree, which
# holds the seeds and every input that once found a fault. A crash, a
# sanitizer report or an input that runs 30 s fails the run. New inputs go
# to build/fuzz/corpus-*, never into the tree; a failing input is written
# to build/fuzz/ for keeping as a regression case.
set -eu
cd "$(dirname "$0")/../.."
total_seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

run_target() {
    target=$1
    max_len=$2
    seconds=${3:-$total_seconds}
    work=build/fuzz/corpus-$target
    log=build/fuzz/$target.log
    rm -rf "$work"
    mkdir -p "$work"
    echo "-- ostrel-fuzz-$target for $seconds s"
    if ! ./build/fuzz/ostrel-fuzz-$target -max_total_time="$seconds" -timeout=30 -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix=build/fuzz/$target- "$work" tests/fuzz/corpus-$target \
        2>"$log"; then
        tail -60 "$log"
        echo "ostrel-fuzz-$target failed; the input is in build/fuzz/$target-*"
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log"
}

run_target protocol 8192
# Protocol 2 shares the move entry and the search with protocol 1, already
# fuzzed above: half the time is enough for its own commands.
run_target xboard2 8192 $(( total_seconds / 2 ))
# UCI, too, plays its moves and searches through the same code.
run_target uci 8192 $(( total_seconds / 2 ))
run_target fen 1024
