#!/bin/sh
# ostrel in a real GUI: xboard's match mode under a virtual X server, four
# xboards at once, plays it against itself and against phalanx, eight games
# each at 20 seconds for the whole game, where xboard's own cost per move
# weighs heavily. (At 10 seconds that cost alone, some 80 ms a move, uses up
# the clock of a 120-move game however fast the engine answers.) It fails
# unless every game ends by the rules of chess or by xboard's adjudication:
# no loss on time, no forfeit, no engine that exits or stalls (tools/match
# holds each xboard to a hard time limit).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
engine="${1:-$root/build/release/ostrel}"
# xboard starts each engine in a folder of its own.
case "$engine" in /*) ;; *) engine="$PWD/$engine" ;; esac
out="${2:-$root/build/xboard-test}"
mkdir -p "$out"

status=0
echo "-- ostrel against itself"
"$root/tools/match" -n 8 -mps 0 -tc 0:20 -j 4 -ostrel "$engine" -e "$engine" \
    -o "$out/self.pgn" -logs "$out/logs-self" || status=1
echo "-- ostrel against phalanx"
"$root/tools/match" -n 8 -mps 0 -tc 0:20 -j 4 -ostrel "$engine" -e "phalanx -l-" \
    -o "$out/phalanx.pgn" -logs "$out/logs-phalanx" || status=1
exit $status
