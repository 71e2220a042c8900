#!/usr/bin/env bash
# The browser edition. With no option: installs what is missing, builds build-web/ (index.html,
# the page's scripts, orvane.js and orvane.wasm, orvane.dat, orvane-raster.dat, levels.txt) and
# serves it on 127.0.0.1:8000 (PORT=N for another port), printing the address.
#   --dist              builds, then writes build-dist/orvane-web-VERSION.tar.gz for a static web
#                       host (the folder's files at the top; the same sources give the same bytes)
#   --build-only        builds and stops; with --out DIR into DIR instead of build-web/, taking
#                       the data files from the desktop build tree --native DIR (default build/,
#                       configured and its data made when missing)
#   --setup             only installs what is missing, the browser tests' playwright-core included
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=serve
out=$root/build-web
native=$root/build
while [ $# -gt 0 ]; do
  case $1 in
    --dist) mode=dist ;;
    --build-only) mode=build ;;
    --setup) mode=setup ;;
    --out) out=$(realpath -m "$2"); shift ;;
    --native) native=$(realpath -m "$2"); shift ;;
    *) echo "usage: bash scripts/web.sh [--dist | --build-only [--out DIR] [--native DIR] | --setup]" >&2; exit 2 ;;
  esac
  shift
done
jobs=$(nproc 2>/dev/null || echo 2)

# Debian's packages: the compiler, the browser and node for the tests; the desktop build's own.
bash "$root/scripts/setup.sh" web
# The browser tests drive Debian's chromium: playwright-core alone, no browser of its own.
if [ ! -f "$root/tests/web/node_modules/playwright-core/package.json" ]; then
  echo "web: installing playwright-core for the browser tests"
  (cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
[ "$mode" = setup ] && exit 0

# emscripten's optimiser needs Debian's node modules, which its node does not look for.
export NODE_PATH=/usr/share/nodejs
# The data files come from the desktop build's tools.
if [ ! -f "$native/orvane.dat" ] || [ ! -f "$native/orvane-raster.dat" ]; then
  [ -f "$native/CMakeCache.txt" ] || cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TESTS=OFF >/dev/null
  cmake --build "$native" -j "$jobs" --target data >/dev/null
fi
cmake_dir=$out-cmake
if [ ! -f "$cmake_dir/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! cmake --build "$cmake_dir" -j "$jobs" --target orvane-web >"$cmake_dir/build.log" 2>&1; then
  grep -E 'error|warning' "$cmake_dir/build.log" | head -n 40 >&2
  echo "web: the build failed; the whole log is $cmake_dir/build.log" >&2
  exit 1
fi
grep -E 'warning:' "$cmake_dir/build.log" >&2 || true

# The folder is made afresh beside its place and swapped in, so a failed build leaves the old one.
next=$out.new
rm -rf "$next"
mkdir -p "$next"
cp "$root"/web/*.html "$root"/web/*.js "$root"/web/*.css "$next/"
cp "$cmake_dir/orvane.js" "$cmake_dir/orvane.wasm" "$native/orvane.dat" "$native/orvane-raster.dat" "$next/"
cp "$root/assets/levels.txt" "$next/levels.txt"
chmod 644 "$next"/*
rm -rf "$out"
mv "$next" "$out"

case $mode in
  build) ;;
  dist)
    version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
    epoch=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
    mkdir -p "$root/build-dist"
    tarball=$root/build-dist/orvane-web-$version.tar.gz
    (cd "$out" && find . -type f -printf '%P\n' | LC_ALL=C sort |
       tar --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX --mtime="@$epoch" -T - -cf - |
       gzip -9n) >"$tarball.tmp"
    mv "$tarball.tmp" "$tarball"
    echo "$tarball"
    ;;
  serve)
    exec node "$root/scripts/serve-web.mjs" "$out" "${PORT:-8000}" 127.0.0.1
    ;;
esac
