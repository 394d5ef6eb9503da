#!/bin/sh
# A UCI engine with options set, for a tool that can set none (fastchess's
# compliance check takes a command alone): the GUI's lines pass through to
# the engine, and right after the first one ("uci") a setoption for each
# NAME=VALUE.
#
#   tests/uci_with_options.sh ENGINE NAME=VALUE...
engine=$1
shift
{
    IFS= read -r first && printf '%s\n' "$first"
    for option in "$@"; do
        printf 'setoption name %s value %s\n' "${option%%=*}" "${option#*=}"
    done
    exec cat
} | exec "$engine"
