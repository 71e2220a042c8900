#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitized one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash "$root/scripts/setup.sh" all
# The tests build and check the Debian package too.
bash "$root/scripts/setup.sh" package
# The browser tests' playwright-core (the build tree's tests/web runs them).
bash "$root/scripts/web.sh" --setup
# Tests on explicitly: the play command configures the same tree without them.
bash "$root/scripts/build.sh" build -DORVANE_TESTS=ON
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
# -O1 with line tables only: half the compile time on two cores, and stacks still name the lines.
bash "$root/scripts/build.sh" build-asan -DORVANE_TESTS=ON -DORVANE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs" -LE nosan)
bash "$root/tests/fuzz/run.sh" short
