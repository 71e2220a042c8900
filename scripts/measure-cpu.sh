#!/usr/bin/env bash
# CPU share of one core: the game idle in the editor (windowed, no sound) for 20 s, beside a bare
# loop of the same shape (same library set-up, window, timer and waiting; draws nothing).
# Target: the game uses at most 5 percentage points more than the bare loop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/measure-lib.sh"
secs=${SECONDS_IDLE:-20}
m_start_x
m_game_dir
hz=$(getconf CLK_TCK)

share() {  # title, program...: starts it, waits 2 s, measures $secs s, prints the percentage
  local title=$1; shift
  (cd "$M_RUN" && exec "$@" >/dev/null 2>&1) &
  local pid=$!
  M_PIDS+=("$pid")
  m_window "$title" >/dev/null
  sleep 2
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(m_cpu_ticks "$pid")
  sleep "$secs"
  t1=$(date +%s.%N); c1=$(m_cpu_ticks "$pid")
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", 100 * c / hz / (t1 - t0) }'
}

game=$(share Orvane "$BUILD/orvane" --nosound --windowed)
bare=$(share "Orvane bare loop" "$BUILD/tools/measure/orvane-bareloop")
echo "cpu: game idle in the editor: $game % of one core; bare loop: $bare % (over $secs s each)"
awk -v g="$game" -v b="$bare" 'BEGIN {
  d = g - b
  printf "cpu: the game costs %.1f percentage points more than the bare loop (target: at most 5): %s\n", d, d <= 5 ? "met" : "NOT met"
  exit d <= 5 ? 0 : 1 }'
