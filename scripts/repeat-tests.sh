#!/usr/bin/env bash
# Runs the whole test suite N times in a row, in both build trees (build/ and build-asan/, built as
# the test command builds them), and lists every test that failed even once, with the runs it
# failed in. For a test that fails only now and then:
#   repeat-tests.sh [N]                       N rounds (default 5)
#   taskset -c 0,1 repeat-tests.sh 5          on two cores
#   BUSY=2-15 taskset -c 0,1 repeat-tests.sh  with a busy loop on each of cores 2..15 meanwhile
# Each round's full output is kept in build/repeat/ROUND-TREE.log. Exit status 0 when every test
# passed in every round.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
jobs=$(nproc 2>/dev/null || echo 2)

. "$root/scripts/scratch-game.sh"
scratch=$(scratch_dir repeat)
build() {  # tree, cmake options: the build's output shown only when it fails
  bash "$root/scripts/build.sh" "$@" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; exit 1; }
}
build build -DORVANE_TESTS=ON
build build-asan -DORVANE_TESTS=ON -DORVANE_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
rm -rf "$scratch"

logs=$root/build/repeat
rm -rf "$logs"
mkdir -p "$logs"
hogs=()
stop_hogs() {
  local p
  for p in ${hogs[@]+"${hogs[@]}"}; do kill "$p" 2>/dev/null || true; done
}
trap stop_hogs EXIT
if [ -n "${BUSY:-}" ]; then
  for cpu in $(seq "${BUSY%-*}" "${BUSY#*-}"); do
    taskset -c "$cpu" bash -c 'while :; do :; done' &
    hogs+=($!)
  done
fi

echo "repeat: $rounds rounds of both build trees, $jobs jobs, cores $(taskset -pc $$ | sed 's/.*: //')${BUSY:+, cores $BUSY kept busy}"
start=$SECONDS
failed_rounds=0
for round in $(seq "$rounds"); do
  round_start=$SECONDS
  round_failed=0
  for tree in build build-asan; do
    exclude=()
    [ "$tree" = build-asan ] && exclude=(-LE nosan)
    status=0
    (cd "$root/$tree" && ctest --output-on-failure -j "$jobs" ${exclude[@]+"${exclude[@]}"}) \
      >"$logs/$round-$tree.log" 2>&1 || status=$?
    summary=$(grep -E 'tests passed|tests failed' "$logs/$round-$tree.log" | tail -n1)
    echo "repeat: round $round, $tree: ${summary:-no summary (status $status)}"
    if [ "$status" != 0 ]; then
      round_failed=1
      # ctest's list of the tests that failed: "NUMBER:NAME" lines.
      failed="$root/$tree/Testing/Temporary/LastTestsFailed.log"
      if [ -s "$failed" ]; then
        sed "s/^[0-9]*:/$tree /; s/\$/ (round $round)/" "$failed" >>"$logs/failures"
      else
        echo "$tree ctest itself (round $round, status $status)" >>"$logs/failures"
      fi
    fi
  done
  failed_rounds=$((failed_rounds + round_failed))
  echo "repeat: round $round took $((SECONDS - round_start)) s"
done

echo "repeat: $((rounds - failed_rounds)) of $rounds rounds passed in $((SECONDS - start)) s"
if [ -s "$logs/failures" ]; then
  echo "repeat: tests that failed at least once (tree, test, round):"
  sed 's/^/  /' "$logs/failures"
  exit 1
fi
echo "repeat: no test failed"
