#!/usr/bin/env bash
# The browser edition's figures (not a test): a busy board's frame in headless chromium beside the
# desktop's off-screen frame in the same run, navigation to the first frame on 127.0.0.1, the
# page's transfer compressed as a static server sends it, and the JS heap and wasm memory over
# MINUTES of play (default 10): bash scripts/measure-web.sh [MINUTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/web.sh" --build-only
cmake --build "$root/build" -j "$(nproc 2>/dev/null || echo 2)" --target orvane-rastercost >/dev/null
exec node "$root/scripts/measure-web.mjs" "$root/build-web" "$root/build" "${1:-10}"
