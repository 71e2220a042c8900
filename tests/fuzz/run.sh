#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs them:
#   run.sh short                  each target for a fixed number of runs (the test command's check)
#   run.sh long SECONDS [TARGET]  each target (or one) for SECONDS, new inputs kept in build-fuzz/corpus
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
mode=${1:-short}
targets=(levels levels_check board datcheck module)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target fuzz_levels fuzz_levels_check fuzz_board fuzz_datcheck fuzz_module -j 4 >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts"

run_one() {  # target, extra libFuzzer options...
  local t=$1; shift
  mkdir -p "$build/corpus/$t"
  "$build/fuzz_$t" -artifact_prefix="$build/artifacts/$t-" -close_fd_mask=1 -timeout=10 "$@" \
    "$build/corpus/$t" "$root/tests/fuzz/corpus/${t%_check}"
}

case "$mode" in
  short)
    # A fixed number of runs from the seeds alone, so the result does not depend on earlier runs.
    for t in "${targets[@]}"; do
      # Its own scratch directory: the new inputs, the target's file (TMPDIR) and the log.
      tmp=$(mktemp -d)
      mkdir "$tmp/corpus" "$tmp/work"
      runs=20000
      [ "$t" = levels ] && runs=10000         # the shipped level file is among the seeds
      [ "$t" = board ] && runs=1000         # each board runs up to 2500 ticks
      [ "$t" = levels_check ] && runs=1500  # and each level with a ball is run in full
      [ "$t" = module ] && runs=3000        # each accepted module is loaded and rendered
      # An input that takes seconds is a finding too: the game must not hang on a file.
      if ! TMPDIR="$tmp/work" "$build/fuzz_$t" -runs=$runs -seed=1 -timeout=10 -artifact_prefix="$build/artifacts/$t-" \
           -close_fd_mask=1 "$tmp/corpus" "$root/tests/fuzz/corpus/${t%_check}" >"$tmp/log" 2>&1; then
        cat "$tmp/log"; rm -rf "$tmp"
        echo "fuzz: $t failed" >&2; exit 1
      fi
      echo "fuzz: $t: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second\(s\)' "$tmp/log" | tail -1)"
      rm -rf "$tmp"
    done
    ;;
  long)
    secs=${2:?usage: run.sh long SECONDS [TARGET]}
    [ $# -ge 3 ] && targets=("$3")
    stamp="$build/long-run-started"
    touch "$stamp"
    for t in "${targets[@]}"; do
      run_one "$t" -max_total_time="$secs" -print_final_stats=1 >"$build/$t.log" 2>&1 &
    done
    status=0
    wait || status=$?
    for t in "${targets[@]}"; do
      # A target stopped by a finding prints no "Done" line.
      runs=$(grep -aE '^stat::number_of_executed_units' "$build/$t.log" | tail -1 | grep -oE '[0-9]+$' || true)
      took=$(grep -aE '^Done [0-9]+ runs in [0-9]+ second' "$build/$t.log" | tail -1 | grep -oE '[0-9]+ second' || true)
      echo "fuzz: $t: ${runs:-?} runs in ${took:-? second}s"
    done
    # Crashes, leaks, timeouts and slow inputs alike: each is a finding to fix and keep as a seed.
    found=$(find "$build/artifacts" -type f -newer "$stamp" | sort)
    echo "fuzz: $(printf '%s' "$found" | grep -c .) findings${found:+:}"
    [ -n "$found" ] && { printf '  %s\n' $found; status=1; }
    exit $status
    ;;
  *) echo "usage: run.sh short | long SECONDS [TARGET]" >&2; exit 2 ;;
esac
