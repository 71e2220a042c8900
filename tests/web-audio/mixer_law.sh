#!/usr/bin/env bash
# The native mixer's volume and pan law, measured on its output, against the browser's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/private-x.sh"
. "$here/../../scripts/scratch-game.sh"
scratch=$(mktemp -d "$SCRATCH_ROOT/mixer.XXXXXX")
trap x_stop EXIT
x_start "$scratch" || { echo "FAIL: $X_ERROR" >&2; exit 1; }
scratch_game "$scratch" "" ""
scratch_sound "$scratch" "$scratch/audio.raw"
(cd "$GAME_DIR" && env "${GAME_ENV[@]}" timeout 60 "$PROBE" >"$scratch/played.txt")
node "$here/mixer_law.mjs" "$scratch/audio.raw" "$scratch/played.txt" "$here/../../web/audio.js"
rm -rf "$scratch"
