#!/bin/sh
# ostrel in xboard with protocol 2, as xboard starts it by default: the time
# from xboard's "xboard" to ostrel's features and to its first move, and
# games from a few FEN positions (set up with "setboard"). The games of
# tests/xboard_test.sh already run in protocol 2 too.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
engine="${1:-$root/build/release/ostrel}"
case "$engine" in /*) ;; *) engine="$PWD/$engine" ;; esac
out="${2:-$root/build/xboard2-test}"
mkdir -p "$out"
status=0

echo "-- ostrel against itself from FEN positions"
"$root/tools/match" -n 3 -mps 40 -tc 0:10 -j 1 -ostrel "$engine" -e "$engine" \
    -fen "$root/tests/xboard2_positions.fen" -o "$out/positions.pgn" -logs "$out/logs-positions" || status=1
fens=$(grep -c '^\[FEN ' "$out/positions.pgn" || true)
if [ "$fens" -ne 3 ]; then
    echo "expected 3 games from FEN positions, found $fens"
    status=1
fi
if grep -hq -e '<first : tellusererror' -e '<second: tellusererror' "$out"/logs-positions/*.debug; then
    echo "ostrel refused a position of the file"
    status=1
fi

# xboard's debug log stamps each line with the milliseconds since it began.
# ostrel plays white at 40 moves in 10 seconds: its first move may take a
# share of the clock, about a quarter of a second.
echo "-- start-up: features and the first move"
debug=$(ls "$out"/logs-positions/*.debug | head -1)
awk '
    / >first : xboard$/ && !sent { sent = $1 }
    / <first : feature .*done=1/ && !done { done = $1 }
    / <first : move / && !moved { moved = $1 }
    END {
        if (!sent || !done || !moved) { print "no start-up found in the log"; exit 1 }
        printf "features %d ms, first move %d ms after xboard sent \"xboard\" (xboard itself started %d ms before)\n", done - sent, moved - sent, sent
        if (done - sent > 1000 || moved - sent > 1000 + 10000 / 41) exit 1
    }
' "$debug" || { echo "ostrel started too slowly"; status=1; }
exit $status
