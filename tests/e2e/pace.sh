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
# Busy work at background priority on every core, as a build beside the game would be.
for _ in $(seq "$(nproc)"); do
  nice -n 19 bash -c 'while :; do :; done' &
  HOGS+=($!)
done

ticks="$E2E_TMP/ticks"

# Logic and timer ticks a second over about $1 s, from the shim's counts and its clock. On a busy
# machine a frame may be late and its ticks caught up just after, so the span runs from the first
# to the last reading at which the logic had caught up with the timer.
rate_over() {
  local i
  for i in $(seq $(($1 * 5))); do cat "$ticks"; sleep 0.2; done >"$E2E_TMP/readings"
  awk '{ d = $1 - $2; if (d < 0) d = -d } d <= 1 { if (!n++) { l0 = $2; t0 = $1; c0 = $6 } l1 = $2; t1 = $1; c1 = $6 }
    END { if (c1 - c0 < 2e6) { print "0 0"; exit } printf "%.2f %.2f\n", (l1 - l0) * 1e6 / (c1 - c0), (t1 - t0) * 1e6 / (c1 - c0) }' \
    "$E2E_TMP/readings"
}
rate_ok() {  # name, expected, "logic timer"
  local name=$1 want=$2 logic timer
  read -r logic timer <<<"$3"
  echo "pace: $name: $logic logic ticks a second, $timer timer ticks a second (expected $want)"
  awk -v l="$logic" -v t="$timer" -v w="$want" 'BEGIN { exit !(l >= w * 0.99 && l <= w * 1.01 && t >= w * 0.99 && t <= w * 1.01) }' ||
    { echo "pace: $name: the rate is not $want ticks a second"; return 1; }
}

mkdir -p "$E2E_TMP/render"
"$BUILD/tools/datmaker/orvane-render" "$GAME_DIR/orvane.dat" "$E2E_TMP/render" 40 >/dev/null

# One try: the game idle in the editor, then the endless board in fast mode; true when both rates
# were exact and the music never dropped out.
try_pace() {
  GAME_WRAPPER="env PACEDPCM_LOG=1 ORVANE_TICKFILE=$ticks LD_PRELOAD=$E2E_TMP/pacedpcm.so:$E2E_TMP/tickcount.so"
  start_game --windowed
  wait_window
  sleep 1
  local from normal fast ok=0
  from=$(audio_frames)
  normal=$(rate_over 6)
  click 560 448
  sleep 0.3
  click 560 448
  xdotool mousemove --window "$WIN" 300 200
  sleep 1
  fast=$(rate_over 6)
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
  xdotool key Escape
  wait_game_exit 10
  [ "$GAME_STATUS" = 0 ] || fail "Esc ended the game with status $GAME_STATUS"
  rate_ok "editing" 50 "$normal" || ok=1
  rate_ok "fast mode" 150 "$fast" || ok=1
  "$BUILD/tests/e2e/musicgap" "$E2E_TMP/render/music.wav" "$E2E_TMP/audio.raw" "$from" || { ok=1; cat "$E2E_TMP/game.err"; }
  return $ok
}

# A machine busy beyond its cores can hold up the game's threads for longer than the music's
# buffer lasts, now and then; a loop at fault fails every time, so one more try is allowed.
if ! try_pace; then
  echo "pace: once more"
  try_pace || fail "the rate was not kept or the music dropped out, twice"
fi
echo "pace: ok"
