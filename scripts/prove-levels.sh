#!/usr/bin/env bash
# Proves a whole level set, by default the shipped one, and checks it against the stored solutions:
#   scripts/prove-levels.sh [FILE [SOLUTIONS]]
# Every level's smallest solutions are searched for in full (orvane-levels solve, one thread per
# core unless JOBS=N, no time limit but TIME_LIMIT=S a level); then each level's tiles and number
# of smallest solutions are compared with SOLUTIONS (default tests/levels-tools/solutions.txt for
# the shipped set; none for another FILE). Prints the time, the runs and the runs per second.
# BASELINE=DIR (a build tree of another version) proves the same file with that version's
# orvane-levels too, in the same run, for a before-and-after comparison. WRITE=1 prints the proven
# solutions in the format of solutions.txt instead of comparing (to regenerate it).
# Builds build/ unless BUILD=DIR names a built tree. Exit status 0 when every level is proven and
# agrees with the stored solutions.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file=${1:-$root/assets/levels.txt}
if [ $# -ge 2 ]; then stored=$2
elif [ $# -eq 0 ]; then stored=$root/tests/levels-tools/solutions.txt
else stored=
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
limit=${TIME_LIMIT:-1000000}
. "$root/scripts/scratch-game.sh"
build=$(built_tree "$root")
tmp=$(scratch_dir prove)
trap 'rm -rf "$tmp"' EXIT

# prove NAME TOOL: solves the file, prints the tool's summary with runs per second.
prove() {
  local name=$1 tool=$2 start end
  local threads=()
  # A version from before --jobs runs on one thread.
  if "$tool" solve --help | grep -q -- --jobs; then threads=(--jobs "$jobs"); fi
  start=$(date +%s.%N)
  set +e
  "$tool" solve "$file" "${threads[@]}" --time-limit "$limit" >"$tmp/$name.out"
  local status=$?
  set -e
  end=$(date +%s.%N)
  awk -v name="$name" -v start="$start" -v end="$end" -v status="$status" '
    # Each level counts its runs once, as "N runs," or "N runs)".
    match($0, /[0-9]+ runs[,)]/) { runs += substr($0, RSTART, RLENGTH - 6) }
    /^solved [0-9]+ of [0-9]+ levels/ { summary = $0 }
    END {
      t = end - start
      printf "%-9s %s; %.1f s in all, %d runs, %.0f runs/s (exit status %d)\n", name ":", summary, t, runs, runs / (t > 0 ? t : 1), status
    }' "$tmp/$name.out"
  return $status
}

status=0
prove this "$build/orvane-levels" || status=1
if [ -n "${BASELINE:-}" ]; then
  prove baseline "$BASELINE/orvane-levels" || true
fi

# The proven set in solutions.txt's form: level, tiles, smallest solutions, tick, arguments.
awk '
  /^level [0-9]+: [0-9]+ tiles?, solved at tick [0-9]+: / {
    n = $2; sub(":", "", n); tiles[n] = $3; tick[n] = $8; sub(":", "", tick[n])
    a = $0; sub(/^[^:]*: [^:]*: /, "", a); args[n] = a
  }
  /^level [0-9]+: [0-9]+ smallest solutions? \(/ { n = $2; sub(":", "", n); count[n] = $3 }
  END { for (n = 1; n in tiles; n++) print n, tiles[n], count[n], tick[n], args[n] }
' "$tmp/this.out" >"$tmp/proven.txt"

if [ "${WRITE:-}" = 1 ]; then
  cat "$tmp/proven.txt"
elif [ -n "$stored" ]; then
  # Level, tiles and count must agree; the solution printed may be another of the smallest.
  if diff <(awk '{ print $1, $2, $3 }' "$tmp/proven.txt") <(grep -v '^#' "$stored" | awk 'NF { print $1, $2, $3 }') \
      >"$tmp/diff"; then
    echo "every level agrees with $stored (tiles and smallest solutions)"
  else
    echo "differences from $stored (< proven now, > stored):"
    cat "$tmp/diff"
    status=1
  fi
fi
grep -E "ran out of time|no solution|stopped after" "$tmp/this.out" || true
exit $status
