#!/usr/bin/env bash
# One frame's drawing (editing, and a busy run) in the real window and one simulation tick, against
# the time a frame (50 a second) and a fast-mode tick (150 a second) may take.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/measure-lib.sh"
m_start_x
m_game_dir
cd "$M_RUN" && "$BUILD/tools/measure/orvane-framecost"
