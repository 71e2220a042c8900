#!/usr/bin/env bash
# With every core kept busy, the game keeps its pace: 50 logic ticks a second while editing and 150
# in fast mode, counted by a preloaded shim against the clock, and its music plays without a gap or
# a drop-out at both rates, followed block by block in a real-time capture against the music
# rendered alone.
set -eu
. "$E2E_DIR/lib.sh"
HOGS=()
pace_cleanup() {
  local p
  for p in ${HOGS[@]+"${HOGS[@]}"}; do kill "$p" 2>/dev/null || true; done
  e2e_cleanup
}
trap pace_cleanup EXIT

# The shims, built against the installed libraries (no sanitizers: they are preloaded).
cc -O2 -shared -fPIC -o "$E2E_TMP/tickcount.so" "$E2E_DIR/../soak/tickcount.c" -ldl -lpthread
cc -O2 -shared -fPIC -o "$E2E_TMP/pacedpcm.so" "$E2E_DIR/pacedpcm.c" -ldl

start_xvfb
prepare_game_dir "$E2E_DIR/endless.txt"
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  HOGS+=($!)
done

ticks="$E2E_TMP/ticks"
GAME_WRAPPER="env ORVANE_TICKFILE=$ticks LD_PRELOAD=$E2E_TMP/pacedpcm.so:$E2E_TMP/tickcount.so"
start_game --windowed
wait_window
sleep 1

# Logic ticks a second over $1 s, read from the shim's counts and its clock; also the frame of the
# capture where the span began.
rate_over() {
  local a b
  a=$(cat "$ticks")
  sleep "$1"
  b=$(cat "$ticks")
  awk -v a="$a" -v b="$b" 'BEGIN { split(a, x, " "); split(b, y, " ")
    printf "%.2f %.2f", (y[2] - x[2]) * 1e6 / (y[6] - x[6]), (y[1] - x[1]) * 1e6 / (y[6] - x[6]) }'
}
check_rate() {  # name, expected, "logic timer"
  local name=$1 want=$2 logic timer
  read -r logic timer <<<"$3"
  echo "pace: $name: $logic logic ticks a second, $timer timer ticks a second (expected $want)"
  awk -v l="$logic" -v t="$timer" -v w="$want" 'BEGIN { exit !(l >= w * 0.99 && l <= w * 1.01 && t >= w * 0.99 && t <= w * 1.01) }' ||
    fail "$name: the rate is not $want ticks a second"
}

from=$(audio_frames)
normal=$(rate_over 6)
# Start the endless board, then fast mode.
click 560 448
sleep 0.3
click 560 448
xdotool mousemove --window "$WIN" 300 200
sleep 1
fast=$(rate_over 6)
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
xdotool key Escape
wait_game_exit 10
for p in "${HOGS[@]}"; do kill "$p" 2>/dev/null || true; done
HOGS=()
[ "$GAME_STATUS" = 0 ] || fail "Esc ended the game with status $GAME_STATUS"

check_rate "editing" 50 "$normal"
check_rate "fast mode" 150 "$fast"

mkdir -p "$E2E_TMP/render"
"$BUILD/tools/datmaker/orvane-render" "$GAME_DIR/orvane.dat" "$E2E_TMP/render" 40 >/dev/null
"$BUILD/tests/e2e/musicgap" "$E2E_TMP/render/music.wav" "$E2E_TMP/audio.raw" "$from" ||
  fail "the music dropped out"
echo "pace: ok"
