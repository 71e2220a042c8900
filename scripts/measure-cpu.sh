#!/usr/bin/env bash
# CPU share of one core, four programs measured in the same run (windowed, no sound):
#   game idle   the game waiting in the editor;
#   game fast   the game running a board that never ends, in fast mode (150 ticks a second);
#   spin loop   a bare loop of the same shape that waits with rest(0) and draws nothing;
#   sleep loop  a bare loop that sleeps until the next tick and copies one full frame per tick.
# Targets: game idle at most 1/5 of the spin loop, and at most 1.5 points above the sleep loop;
# game fast at most 10 % of a core. ROUNDS (default 3) alternating rounds of each, SECONDS_IDLE
# (default 20) of measuring per program and round; the medians count. Exits non-zero when a target
# is missed. BASELINE=DIR (a build tree of another version) adds that version's game, idle and fast,
# to every round, for a before-and-after comparison in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/measure-lib.sh"
secs=${SECONDS_IDLE:-20}
m_start_x
m_game_dir
hz=$(getconf CLK_TCK)

# A ball rolling between two walls for ever, beside a hole it never reaches.
cp "$root/tests/e2e/endless.txt" "$M_RUN/"

# Clicks the start button, then the speed button in its place.
fast_run() {
  local w=$1
  xdotool mousemove --window "$w" 560 448; sleep 0.1
  xdotool mousedown 1; sleep 0.12; xdotool mouseup 1; sleep 0.5
  xdotool mousedown 1; sleep 0.12; xdotool mouseup 1; sleep 0.2
  xdotool mousemove --window "$w" 300 200
}

share() {  # title, setup (a function given the window, or :), program...: prints the percentage
  local title=$1 setup=$2; shift 2
  (cd "$M_RUN" && exec "$@" >/dev/null 2>&1) &
  local pid=$!
  M_PIDS+=("$pid")
  local w
  w=$(m_window "$title")
  "$setup" "$w"
  sleep 2
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(m_cpu_ticks "$pid")
  sleep "$secs"
  t1=$(date +%s.%N); c1=$(m_cpu_ticks "$pid")
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", 100 * c / hz / (t1 - t0) }'
}

# Rounds alternate the programs, so that a change in the machine's load falls on all; medians count.
rounds=${ROUNDS:-3}
idles=() fasts=() spins=() sleeps=() base_idles=() base_fasts=()
for _ in $(seq "$rounds"); do
  if [ -n "${BASELINE:-}" ]; then
    base_idles+=("$(share Orvane : "$BASELINE/orvane" --nosound --windowed)")
    base_fasts+=("$(share Orvane fast_run "$BASELINE/orvane" --nosound --windowed endless.txt)")
  fi
  idles+=("$(share Orvane : "$BUILD/orvane" --nosound --windowed)")
  spins+=("$(share "Orvane bare loop" : "$BUILD/tools/measure/orvane-bareloop")")
  sleeps+=("$(share "Orvane bare loop" : "$BUILD/tools/measure/orvane-bareloop" --sleep)")
  fasts+=("$(share Orvane fast_run "$BUILD/orvane" --nosound --windowed endless.txt)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
idle=$(median "${idles[@]}")
fast=$(median "${fasts[@]}")
spin=$(median "${spins[@]}")
sleep_loop=$(median "${sleeps[@]}")
echo "cpu: % of one core, medians of $rounds rounds of $secs s:"
echo "cpu:   game idle in the editor  $idle   (rounds ${idles[*]})"
echo "cpu:   game in fast mode        $fast   (rounds ${fasts[*]})"
echo "cpu:   bare loop, rest(0)       $spin   (rounds ${spins[*]})"
echo "cpu:   bare loop, sleep + copy  $sleep_loop   (rounds ${sleeps[*]})"
if [ -n "${BASELINE:-}" ]; then
  echo "cpu:   baseline game idle       $(median "${base_idles[@]}")   (rounds ${base_idles[*]}; $BASELINE)"
  echo "cpu:   baseline game fast       $(median "${base_fasts[@]}")   (rounds ${base_fasts[*]})"
fi
awk -v i="$idle" -v f="$fast" -v s="$spin" -v l="$sleep_loop" 'BEGIN {
  a = i <= s / 5; b = i - l <= 1.5; c = f <= 10
  printf "cpu: game idle / rest(0) loop = %.2f (target: at most 0.20): %s\n", (s > 0 ? i / s : 0), (a ? "met" : "NOT met")
  printf "cpu: game idle - sleeping loop = %+.1f points (target: at most +1.5): %s\n", i - l, (b ? "met" : "NOT met")
  printf "cpu: game in fast mode = %.1f %% of a core (target: at most 10): %s\n", f, (c ? "met" : "NOT met")
  exit !(a && b && c) }'
