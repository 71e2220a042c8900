#!/usr/bin/env bash
# CPU share of one core: the game idle in the editor (windowed, no sound) for 20 s, beside a bare
# loop of the same shape (same library set-up, window, timer and waiting; draws nothing).
# Target: the game uses at most 5 percentage points more than the bare loop. ROUNDS (default 3)
# alternating rounds of each; SECONDS_IDLE (default 20) per round.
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

# Rounds alternate the two, so that a change in the machine's load falls on both; medians count.
rounds=${ROUNDS:-3}
games=() bares=()
for _ in $(seq "$rounds"); do
  games+=("$(share Orvane "$BUILD/orvane" --nosound --windowed)")
  bares+=("$(share "Orvane bare loop" "$BUILD/tools/measure/orvane-bareloop")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
game=$(median "${games[@]}")
bare=$(median "${bares[@]}")
echo "cpu: game idle in the editor: $game % of one core; bare loop: $bare % (medians of $rounds rounds of $secs s; game ${games[*]}, bare ${bares[*]})"
awk -v g="$game" -v b="$bare" 'BEGIN {
  d = g - b
  printf "cpu: the game costs %.1f percentage points more than the bare loop (target: at most 5): %s\n", d, d <= 5 ? "met" : "NOT met"
  exit d <= 5 ? 0 : 1 }'
