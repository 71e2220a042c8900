#!/usr/bin/env bash
# Sets up, builds and starts the game; its arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" game
bash "$root/scripts/build.sh" build -DORVANE_TESTS=OFF >/dev/null
# The game reads orvane.dat from its working directory: run it in the build tree, with a level
# file named on the command line still found from where the player stands.
args=()
for a in "$@"; do
  if [[ "$a" != -* && -e "$a" ]]; then a=$(cd "$(dirname "$a")" && pwd)/$(basename "$a"); fi
  args+=("$a")
done
cd "$root/build"
exec ./orvane ${args[@]+"${args[@]}"}
