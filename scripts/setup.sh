#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need; does nothing when all are there.
set -euo pipefail
want="${1:-all}"
pkgs=(cmake g++ make pkg-config liballegro4-dev libaldmb1-dev libdumb1-dev libpng-dev libgif-dev)
# The Debian package (scripts/package.sh) and its test.
if [ "$want" = package ]; then
  pkgs+=(debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils man-db xvfb xdotool x11-utils imagemagick strace)
fi
if [ "$want" = all ]; then
  pkgs+=(libgtest-dev libbenchmark-dev clang libclang-rt-dev valgrind xvfb xdotool x11-utils imagemagick desktop-file-utils openmpt123 strace)
  # The browser edition's tests: DUMB and the music compiled to WebAssembly, run under node.
  pkgs+=(emscripten nodejs chromium)
fi
# The browser edition (scripts/web.sh): the compiler, node for its optimiser and the server, the
# browser and npm for the tests, and the desktop build for the data files. A node that brings its
# own npm (as other sources' nodejs packages do) conflicts with Debian's npm.
if [ "$want" = web ]; then
  pkgs+=(emscripten nodejs chromium)
fi
if [ "$want" = all ] || [ "$want" = web ]; then
  command -v npm >/dev/null 2>&1 || pkgs+=(npm)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
