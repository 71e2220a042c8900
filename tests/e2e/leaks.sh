#!/usr/bin/env bash
# A whole game in the sanitized build: several runs, a replay, level changes, fast mode, then quit.
# No invalid access anywhere, and no leak that the game's own code allocated (the sound and X
# libraries keep a few bytes of their own until exit, which are not ours to free).
set -eu
. "$E2E_DIR/lib.sh"
start_xvfb
prepare_game_dir "$E2E_DIR/levels.txt"
export ASAN_OPTIONS="detect_leaks=1:exitcode=0:log_path=$E2E_TMP/asan"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$E2E_TMP/ubsan"
start_game --windowed
wait_window
solved=$("$BUILD/tests/e2e/datpeek" "$GAME_DIR/orvane.dat" 60 | md5sum | cut -d' ' -f1)
click $(palette_point /)                       # select the deflector
click $(cell_point 10 7)                       # place it
click $(button_point run)                      # start
wait_region 40 equals "$solved" 520 48 0 432 || fail "level 1 was not solved"
click $(button_point replay)                   # replay
click $(button_point run)                      # fast
wait_region 40 equals "$solved" 520 48 0 432 || fail "the replay was not solved"
click $(button_point edit)                     # back to editing
click $(button_point next)                     # next level
click $(button_point run)                      # start level 2: it fails
sleep 2
click 300 300                                  # back to editing
click $(button_point prev)                     # previous level
click $(button_point quit)                     # quit
wait_game_exit 30
[ "$GAME_STATUS" = 0 ] || fail "the game ended with status $GAME_STATUS"
shopt -s nullglob
reports=("$E2E_TMP"/asan* "$E2E_TMP"/ubsan*)
for r in "${reports[@]}"; do
  if grep -q 'ERROR: AddressSanitizer\|runtime error' "$r"; then
    cat "$r" >&2
    fail "sanitizer error"
  fi
done
# A leak is ours when any frame of its allocation stack is a line of the game's own source. A bare
# address is not enough: the sound driver's module is unloaded before the report, and its frames
# then show as offsets of whatever mapping took its place.
ours=0
for r in "${reports[@]}"; do
  n=$(awk -v src="$(cd "$E2E_DIR/../.." && pwd)/src/" '
    /^(Direct|Indirect) leak/ { inleak = 1; mine = 0; next }
    inleak && /^ *#/ { if (index($0, src)) mine = 1; next }
    inleak && /^$/ { if (mine) count++; inleak = 0 }
    END { if (inleak && mine) count++; print count + 0 }' "$r")
  ours=$((ours + n))
done
if [ "$ours" -gt 0 ]; then
  cat "${reports[@]}" >&2
  fail "$ours leaks from the game's own code"
fi
echo "leaks: ok (${#reports[@]} sanitizer reports, none of the game's own)"
