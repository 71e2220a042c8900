#!/usr/bin/env bash
# Soak test: the real game under Xvfb for 10 minutes (SOAK_SECONDS) of scripted play (editing,
# runs, fast mode, solved runs replayed, level changes), its memory (RSS) sampled every 10 s.
# Passes when the RSS does not grow after the first minute, every timer tick has been run as a
# logic tick (the loop catches up: a late frame is followed by all the ticks it held up), and no
# frame is held up for longer than a second (the longest time between two frames and the most ticks
# caught up at once are printed; a busy machine makes them vary). Not part of the test command.
# Uses the build tree $BUILD (default: builds build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
secs=${SOAK_SECONDS:-600}
BUILD=${BUILD:-}
if [ -z "$BUILD" ]; then
  bash "$root/scripts/setup.sh" all
  bash "$root/scripts/build.sh" build -DORVANE_TESTS=OFF >/dev/null
  BUILD="$root/build"
fi
. "$root/scripts/private-x.sh"
. "$root/scripts/scratch-game.sh"
tmp=$(scratch_dir soak)
gpid= spid=
cleanup() {
  [ -n "$spid" ] && kill "$spid" 2>/dev/null || true
  [ -n "$gpid" ] && kill -9 "$gpid" 2>/dev/null || true
  x_stop
  [ -n "${KEEP_SOAK:-}" ] || rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "soak: FAIL: $*" >&2; exit 1; }

# The counting shim, built against the installed library (no sanitizers: it is preloaded).
cc -O2 -shared -fPIC -o "$tmp/tickcount.so" "$root/tests/soak/tickcount.c" -ldl -lpthread

x_start "$tmp" || fail "$X_ERROR"

# Sound on, into a null device, so that samples, tones and the music all play.
scratch_game "$tmp" "$BUILD/orvane.dat" "$BUILD/levels.txt"
scratch_sound "$tmp" /dev/null
run=$GAME_DIR

# Solutions of the first levels, as "level x y kind-character" lines, to play solved runs and replays.
"$BUILD/orvane-levels" solve "$run/levels.txt" --max-tiles 2 --time-limit 2 2>/dev/null |
  awk '/--place/ && !seen[$2]++ { lv = $2; sub(":", "", lv); line = "";
         for (i = 1; i <= NF; i++) if ($i == "--place") { p = $(i + 1); gsub("\x27", "", p); line = line " " p }
         print lv line }' >"$tmp/solutions" || true
# The palette holds the tile kinds in the order of the rules' board alphabet.
printf '#include <cstdio>\n#include "levels.h"\nint main() { fwrite(BOARD_ALPHABET, 1, TILE_KINDS, stdout); }\n' |
  c++ -std=c++17 -I "$root/src" -x c++ -o "$tmp/kinds" -
kinds=$("$tmp/kinds")

(cd "$run" && exec env "${GAME_ENV[@]}" ORVANE_TICKFILE="$tmp/ticks" LD_PRELOAD="$tmp/tickcount.so" "$BUILD/orvane" --windowed \
   >"$tmp/game.out" 2>"$tmp/game.err") &
gpid=$!

win=
for _ in $(seq 150); do
  win=$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -n1) || true
  [ -n "$win" ] && break
  kill -0 "$gpid" 2>/dev/null || fail "the game ended at start-up: $(cat "$tmp/game.err")"
  sleep 0.1
done
[ -n "$win" ] || fail "no game window"
sleep 0.5
xdotool mousemove --window "$win" 320 200; sleep 0.1; xdotool mousemove --window "$win" 320 200

# Every 10 s: seconds, RSS in KiB, timer ticks, logic ticks, frames, longest gap between frames so
# far (us), largest batch of ticks between two frames so far.
(
  start=$(date +%s)
  while kill -0 "$gpid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$gpid/status" 2>/dev/null) || break
    echo "$(( $(date +%s) - start )) $rss $(cat "$tmp/ticks" 2>/dev/null || echo 0 0 0 0 0)"
    sleep 10
  done
) >"$tmp/samples" &
spid=$!

alive() { kill -0 "$gpid" 2>/dev/null || fail "the game ended during play: $(tail -n 5 "$tmp/game.err")"; }
click() {
  alive
  xdotool mousemove --window "$win" "$1" "$2"; sleep 0.06
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.06
}
cell() { click $((32 * $1 + 16)) $((12 + 28 * $2 + 14)); }
kind() { click $((40 * $1 + 20)) 448; }
start_or_speed() { click 560 447; }
reset_or_stop() { click 620 447; }
replay() { click 620 438; }
prev_level() { click 530 472; }
# Checksum of the level number in the status bar.
level_sum() { import -window "$win" "$tmp/shot.png" 2>/dev/null && convert "$tmp/shot.png" -crop 56x16+520+464 +repage rgb:- | md5sum; }

level=1
advanced=0
RANDOM=7
t_end=$(( $(date +%s) + secs ))
round=0
while [ "$(date +%s)" -lt "$t_end" ]; do
  round=$((round + 1))
  # Edit: some tiles of random kinds on random cells, then erase them again; reset.
  for _ in 1 2 3; do
    kind $((1 + RANDOM % 12))
    cell $((1 + RANDOM % 18)) $((1 + RANDOM % 13))
  done
  kind 0
  cell $((1 + RANDOM % 18)) $((1 + RANDOM % 13))
  reset_or_stop
  # A run of the level as it is, part of it fast, then stopped.
  start_or_speed; sleep 1.5
  start_or_speed; sleep 1.5
  start_or_speed; sleep 0.5
  reset_or_stop
  # Solve it when a solution is known: place, run fast, replay, and go on to the next level.
  sol=$(awk -v l="$level" '$1 == l { $1 = ""; print }' "$tmp/solutions")
  if [ -n "$sol" ]; then
    for p in $sol; do
      IFS=, read -r x y k <<<"$p"
      left=${kinds%%"$k"*}
      kind ${#left}
      cell "$x" "$y"
    done
    start_or_speed; start_or_speed; sleep 4   # fast: up to 600 ticks
    replay; sleep 4
    before=$(level_sum)
    click 320 200                              # on the board of a solved run: the next level
    sleep 0.2
    if [ "$(level_sum)" != "$before" ]; then level=$((level + 1)); advanced=$((advanced + 1)); fi
  fi
  # Now and then, and when stuck, back to the first level.
  if [ -z "$sol" ] || [ $((round % 7)) -eq 0 ]; then
    while [ "$level" -gt 1 ]; do prev_level; level=$((level - 1)); done
  fi
done

alive
xdotool key Escape
status=
for _ in $(seq 100); do
  if ! kill -0 "$gpid" 2>/dev/null; then status=0; wait "$gpid" || status=$?; break; fi
  sleep 0.1
done
gpid=
[ -n "$status" ] || fail "the game did not quit on Esc"
[ "$status" -eq 0 ] || fail "the game quit with status $status"
wait "$spid" 2>/dev/null || true
spid=

echo "soak: $round rounds of play in $secs s, $advanced levels solved and left for the next"
[ "$advanced" -gt 0 ] || [ ! -s "$tmp/solutions" ] || fail "no level was solved"
echo "soak: samples (s, RSS KiB, timer ticks, logic ticks, frames, longest frame gap us, largest batch):"
cat "$tmp/samples"
awk -v lag_max=3 -v gap_max=1000000 -v batch_max=50 '
  { t[NR] = $1; rss[NR] = $2; tt[NR] = $3; lt[NR] = $4; fr[NR] = $5; gap = $6; batch = $7 }
  END {
    if (NR < 3) { print "soak: FAIL: too few samples"; exit 1 }
    base = 0
    for (i = 1; i <= NR; i++) if (t[i] >= 60 && !base) base = i
    if (!base) base = NR
    grow = 0
    for (i = base; i <= NR; i++) if (rss[i] - rss[base] > grow) grow = rss[i] - rss[base]
    lag = 0
    for (i = 2; i <= NR; i++) { d = tt[i] - lt[i]; if (d < 0) d = -d; if (d > lag) lag = d }
    printf "soak: RSS at 1 min %d KiB, at the end %d KiB, largest growth after 1 min %d KiB (allowed 256)\n", rss[base], rss[NR], grow
    printf "soak: timer ticks %d, logic ticks %d; largest lag at a sample %d ticks (allowed %d)\n", tt[NR], lt[NR], lag, lag_max
    printf "soak: frames %d (%.3f per tick); longest time between frames %.1f ms (allowed %d), most ticks caught up at once %d (allowed %d)\n", fr[NR], fr[NR] / tt[NR], gap / 1000, gap_max / 1000, batch, batch_max
    ok = grow <= 256 && lag <= lag_max && gap <= gap_max && batch <= batch_max
    print ok ? "soak: passed" : "soak: FAIL"
    exit !ok
  }' "$tmp/samples"
