#!/usr/bin/env bash
# The README's moving screenshot: the stored solution of a shipped level, drawn by
# orvane-levels show into docs/solution.gif. Prints its size beside a still of the same level and
# the budget. Usage: scripts/readme-gif.sh [LEVEL] [--fast]; BUILD=DIR uses a built tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
level=${1:-36}
speed=${2:-}
BUILD=${BUILD:-}
if [ -z "$BUILD" ]; then
  bash "$root/scripts/setup.sh" core
  bash "$root/scripts/build.sh" build >/dev/null
  BUILD="$root/build"
fi
line=$(awk -v l="$level" '$1 == l' "$root/tests/levels-tools/solutions.txt")
if [ -z "$line" ]; then
  echo "readme-gif: tests/levels-tools/solutions.txt has no solution of level $level" >&2
  exit 2
fi
# level, tiles, smallest solutions, tick, then run's arguments in the shell's quoting.
read -r _ tiles _ tick rest <<<"$line"
eval "places=($rest)"
out="$root/docs/solution.gif"
. "$root/scripts/scratch-game.sh"
tmp=$(scratch_dir gif)
trap 'rm -rf "$tmp"' EXIT
show() {
  "$BUILD/orvane-levels" show "$root/assets/levels.txt" --level "$level" "${places[@]}" --dat "$BUILD/orvane.dat" "$@"
}
said=$(show --gif "$tmp/solution.gif" $speed)
if ! printf '%s\n' "$said" | grep -qx "solved at tick $tick"; then
  echo "readme-gif: level $level's stored solution does not solve it as stored:" >&2
  printf '%s\n' "$said" >&2
  exit 1
fi
show --png "$tmp/still.png" >/dev/null
mv "$tmp/solution.gif" "$out"
frames=$(printf '%s\n' "$said" | sed -n 's/.*: \([0-9]*\) frames\{0,1\} of .*/\1/p')
echo "level $level ($tiles tiles, solved at tick $tick${speed:+, fast}): ${places[*]}"
printf '%-40s %9d bytes\n' "docs/solution.gif, $frames frames" "$(stat -c %s "$out")" \
  "the same level as one PNG still" "$(stat -c %s "$tmp/still.png")" \
  "its frames stored whole, unpacked" $((frames * 640 * 480)) \
  "budget: well under" 1048576
