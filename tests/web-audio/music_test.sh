#!/usr/bin/env bash
# The browser's music, 30 seconds of it, sample for sample against the native rendering.
set -euo pipefail
scratch=$(mktemp -d "$SCRATCH_ROOT/music.XXXXXX")
"$RENDER" "$DATA" "$scratch" 30 >"$scratch/render.log"
node --no-experimental-fetch "$WASM" "$DATA" "$scratch/music.wav" 30
rm -rf "$scratch"
