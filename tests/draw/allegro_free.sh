#!/bin/sh
# The layers under the shells (rules, the data file, play control, presentation with its raster)
# build for the browser too: none of their sources may include Allegro, DUMB or a thread library.
# Each is compiled against stand-ins of those headers that refuse to be included.
#   allegro_free.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for h in allegro.h aldumb.h dumb.h thread mutex condition_variable future pthread.h semaphore.h; do
  printf '#error "%s is not for the layers under the shells"\n' "$h" >"$tmp/$h"
done
mkdir -p "$tmp/allegro" && cp "$tmp/allegro.h" "$tmp/allegro/base.h"
status=0
n=0
for layer in rules data play present; do
  for f in "$src/src/$layer"/*.cpp; do
    n=$((n + 1))
    if ! "$cxx" -std=c++17 -fsyntax-only -I"$tmp" -I"$src/src/rules" -I"$src/src/data" -I"$src/src/play" \
        -I"$src/src/present" "$f" 2>"$tmp/err"; then
      echo "${f#$src/} does not build without Allegro:"
      cat "$tmp/err"
      status=1
    fi
  done
done
[ $status = 0 ] && echo "built without Allegro, DUMB or threads: $n sources"
exit $status
