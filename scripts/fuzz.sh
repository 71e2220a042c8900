#!/usr/bin/env bash
# Fuzzes the level reader and checker, the board simulation, the data-file check and the music
# module loading for as long as one likes:
#   scripts/fuzz.sh [SECONDS [TARGET]]   (default 600 s each, the targets in parallel)
# New inputs collect in build-fuzz/corpus, crashing ones in build-fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" all
exec bash "$root/tests/fuzz/run.sh" long "${1:-600}" ${2:+"$2"}
