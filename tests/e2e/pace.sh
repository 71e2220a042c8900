#!/usr/bin/env bash
# With every core kept busy, the game keeps its pace: 50 logic ticks a second while editing and 150
# in fast mode, counted by a preloaded shim against the clock, and its music plays without a gap or
# a drop-out at both rates, followed block by block in a real-time capture against the music
# rendered alone. A machine busy beyond its cores can hold up any process for longer than the
# music's buffer lasts: a reference loop of the game's shape runs beside it, on the same cores at
# the same priority, and a drop-out counts against the game unless that loop was held up as long.
set -eu
. "$E2E_DIR/lib.sh"
HOGS=()
pace_cleanup() {
  local p
  for p in ${HOGS[@]+"${HOGS[@]}"} $STALL_PID; do kill "$p" 2>/dev/null || true; done
  e2e_cleanup
}
trap pace_cleanup EXIT

# The shims, built against the installed libraries (no sanitizers: they are preloaded).
cc -O2 -shared -fPIC -o "$E2E_TMP/tickcount.so" "$E2E_DIR/../soak/tickcount.c" -ldl -lpthread
cc -O2 -shared -fPIC -o "$E2E_TMP/pacedpcm.so" "$E2E_DIR/pacedpcm.c" -ldl
cc -O2 -o "$E2E_TMP/stall" "$E2E_DIR/stall.c"

start_xvfb
prepare_game_dir "$E2E_DIR/endless.txt"
# Busy work at background priority on every core, as a build beside the game would be.
for _ in $(seq "$(nproc)"); do
  nice -n 19 bash -c 'while :; do :; done' &
  HOGS+=($!)
done
STALL_PID=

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
  local from normal fast held ok=0
  "$E2E_TMP/stall" >"$E2E_TMP/stall.out" &
  STALL_PID=$!
  from=$(audio_frames)
  normal=$(rate_over 6)
  # Start, then fast: each click held until the run button shows it.
  click_until_change $(button_point run) 40 32 520 432
  click_until_change $(button_point run) 40 32 520 432
  xdotool mousemove --window "$WIN" 300 200
  sleep 1
  fast=$(rate_over 6)
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
  xdotool key Escape
  wait_game_exit 10
  kill "$STALL_PID"
  wait "$STALL_PID" 2>/dev/null || true
  STALL_PID=
  held=$(tail -n1 "$E2E_TMP/stall.out")
  [ "$GAME_STATUS" = 0 ] || fail "Esc ended the game with status $GAME_STATUS"
  rate_ok "editing" 50 "$normal" || ok=1
  rate_ok "fast mode" 150 "$fast" || ok=1
  echo "pace: the reference loop beside the game was held up $held ms at most (the music's buffer lasts $buffer_ms ms)"
  if ! "$BUILD/tests/e2e/musicgap" "$E2E_TMP/render/music.wav" "$E2E_TMP/audio.raw" "$from"; then
    if [ "$held" -ge "$buffer_ms" ]; then
      echo "pace: the machine held the reference loop up as long as the music's buffer lasts: that drop-out is the load's"
    else
      ok=1
      cat "$E2E_TMP/game.err"
    fi
  fi
  return $ok
}

# The music's buffer: the frames rendered at a time, at its rate.
buffer_ms=$(awk -F'[=;]' '/MUSIC_BUFFER_FRAMES *=/ { f = $2 } /MUSIC_RATE *=/ { r = $2 } END { printf "%d", f * 1000 / r }' \
  "$E2E_DIR/../../src/rules/music.h")
[ "$buffer_ms" -gt 0 ] || fail "no music buffer in src/rules/music.h"
try_pace || fail "the rate was not kept or the music dropped out"
echo "pace: ok"
