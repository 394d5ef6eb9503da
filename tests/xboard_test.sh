#!/bin/sh
# ostrel in a real GUI: xboard's match mode under a virtual X server plays it
# against itself and against phalanx, two games each at 40 moves in 10
# seconds. It fails unless every game ends by the rules of chess or by
# xboard's adjudication: no loss on time, no forfeit, no engine that exits or
# stalls (tools/match holds each xboard to a hard time limit).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
engine="${1:-$root/build/release/ostrel}"
# xboard starts each engine in a folder of its own.
case "$engine" in /*) ;; *) engine="$PWD/$engine" ;; esac
out="${2:-$root/build/xboard-test}"
mkdir -p "$out"

status=0
echo "-- ostrel against itself"
"$root/tools/match" -n 2 -mps 40 -tc 0:10 -j 1 -ostrel "$engine" -e "$engine" \
    -o "$out/self.pgn" -logs "$out/logs-self" || status=1
echo "-- ostrel against phalanx"
"$root/tools/match" -n 2 -mps 40 -tc 0:10 -j 1 -ostrel "$engine" -e "phalanx -l-" \
    -o "$out/phalanx.pgn" -logs "$out/logs-phalanx" || status=1
exit $status
