#!/usr/bin/env bash
# Two runs of the data-file maker give the same bytes as the build's own orvane.dat.
set -euo pipefail
maker=$1 built=$2
. "$(dirname "$0")/../../scripts/scratch-game.sh"
tmp=$(scratch_dir reproducible)
trap 'rm -rf "$tmp"' EXIT
"$maker" "$tmp/a.dat"
"$maker" "$tmp/b.dat"
cmp "$tmp/a.dat" "$tmp/b.dat"
cmp "$tmp/a.dat" "$built"
