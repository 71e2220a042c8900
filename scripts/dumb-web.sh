#!/usr/bin/env bash
# Builds DUMB for the browser from Debian's own source package of it (libdumb): its core, helpers and
# IT reader compiled with emcc into a static library.
#   dumb-web.sh DIR   leaves DIR/lib/libdumb.a and DIR/include/dumb.h; does nothing when they are
#                     there from the same script already
# The deb-src entries are made from this machine's own apt sources, in a folder of DIR's, so that
# /etc/apt stays as it is.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
stamp="$dir/lib/built-by"
me=$(sha256sum "$0" | cut -d' ' -f1)
if [ -f "$dir/lib/libdumb.a" ] && [ -f "$dir/include/dumb.h" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$me" ]; then
  exit 0
fi
command -v emcc >/dev/null || { echo "dumb-web: emcc is missing: run scripts/setup.sh all" >&2; exit 1; }
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Fetch the source package, unless its upstream tarball is here already.
apt_dir="$dir/apt"
fetch="$dir/fetch"
mkdir -p "$fetch"
if ! ls "$fetch"/libdumb_*.dsc >/dev/null 2>&1 || ! ls "$fetch"/libdumb_*.orig.tar.* >/dev/null 2>&1; then
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  shopt -s nullglob
  sources=(/etc/apt/sources.list.d/*.sources)
  shopt -u nullglob
  [ ${#sources[@]} -gt 0 ] || { echo "dumb-web: no /etc/apt/sources.list.d/*.sources to take the source entries from" >&2; exit 1; }
  for f in "${sources[@]}"; do
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
  opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq >/dev/null
  # The Debian patch tarball can be missing from a mirror, and apt-get then fails after the .dsc
  # and the upstream tarball have arrived; the checksum below is what counts.
  if ! (cd "$fetch" && apt-get "${opts[@]}" -qq source --download-only libdumb); then
    echo "dumb-web: apt-get source did not finish; checking the upstream tarball that arrived"
  fi
fi

dsc=$(ls "$fetch"/libdumb_*.dsc 2>/dev/null | head -n1)
[ -n "$dsc" ] || { echo "dumb-web: no libdumb .dsc was fetched" >&2; exit 1; }
orig=$(ls "$fetch"/libdumb_*.orig.tar.* 2>/dev/null | head -n1)
[ -n "$orig" ] || { echo "dumb-web: the upstream tarball of libdumb was not fetched" >&2; exit 1; }
want=$(awk '/^Checksums-Sha256:/ {on=1; next} /^[^ ]/ {on=0} on && $3 == name {print $1}' name="$(basename "$orig")" "$dsc")
have=$(sha256sum "$orig" | cut -d' ' -f1)
if [ -z "$want" ] || [ "$want" != "$have" ]; then
  echo "dumb-web: $(basename "$orig") does not match the checksum in $(basename "$dsc")" >&2
  rm -f "$orig"
  exit 1
fi

src="$dir/source"
rm -rf "$src"
mkdir -p "$src"
tar -xf "$orig" -C "$src" --strip-components=1
for d in core helpers it; do
  [ -d "$src/src/$d" ] || { echo "dumb-web: $(basename "$orig") has no src/$d" >&2; exit 1; }
done

# The IT player proper, without the other trackers' readers.
files=("$src"/src/core/*.c "$src"/src/helpers/*.c "$src"/src/it/it*.c "$src"/src/it/xmeffect.c)
obj="$dir/obj"
rm -rf "$obj" "$dir/lib" "$dir/include"
mkdir -p "$obj" "$dir/lib" "$dir/include"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c \
  'emcc -O2 -w -I"$1/include" -c "$2" -o "$3/$(basename "$2" .c).o"' sh "$src" {} "$obj"
emar rcs "$dir/lib/libdumb.a" "$obj"/*.o
cp "$src/include/dumb.h" "$dir/include/dumb.h"
echo "$me" >"$stamp"
echo "dumb-web: $dir/lib/libdumb.a ($(du -k "$dir/lib/libdumb.a" | cut -f1) KB, ${#files[@]} files from $(basename "$orig"))"
