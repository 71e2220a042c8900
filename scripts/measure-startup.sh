#!/usr/bin/env bash
# Start-up time: from exec to the first frame in the game's window (windowed, no sound), the best
# and the median of 5 starts, beside the same for the bare loop's first frame. Target: under 300 ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/measure-lib.sh"
m_start_x
m_game_dir
ff="$BUILD/tools/measure/orvane-firstframe"
[ -x "$ff" ] || { echo "orvane-firstframe was not built (no X11 development files)" >&2; exit 1; }

times() {  # title, program...: five starts, prints "best median"
  local title=$1 i all=()
  shift
  for i in 1 2 3 4 5; do all+=("$(cd "$M_RUN" && "$ff" "$title" "$@")"); done
  printf '%s\n' "${all[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[1], v[3] }'
}

read -r gbest gmed < <(times Orvane "$BUILD/orvane" --nosound --windowed)
read -r bbest bmed < <(times "Orvane bare loop" "$BUILD/tools/measure/orvane-bareloop")
echo "start-up: game exec to first frame: best $gbest ms, median $gmed ms; bare loop: best $bbest ms, median $bmed ms"
awk -v g="$gmed" 'BEGIN { printf "start-up: target under 300 ms: %s\n", g < 300 ? "met" : "NOT met"; exit g < 300 ? 0 : 1 }'
