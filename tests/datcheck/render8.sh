#!/usr/bin/env bash
# orvane-render on a data file with an 8-bit sound, which the check accepts: unsigned bytes become
# 16-bit signed frames (0 -> -32768, 128 -> 0), without undefined behaviour on the way.
# Usage: render8.sh RENDER DATBREAK DATAFILE
set -euo pipefail
render=$1 datbreak=$2 dat=$3
. "$(dirname "$0")/../../scripts/scratch-game.sh"
tmp=$(scratch_dir render8)
trap 'rm -rf "$tmp"' EXIT
"$datbreak" "$dat" 8-bit-click "$tmp/orvane.dat"
mkdir "$tmp/out"
"$render" "$tmp/orvane.dat" "$tmp/out" 0.1 >"$tmp/log" 2>&1 || { cat "$tmp/log"; echo "orvane-render failed"; exit 1; }
wav=$(ls "$tmp"/out/*-click.wav)
frames=$(od -An -v -t d2 -j 44 "$wav" | xargs)
[ "$frames" = "-32768 -16384 0 32512" ] || { echo "click frames: $frames"; exit 1; }
echo "8-bit click rendered as: $frames"
