#!/usr/bin/env bash
# Builds the Debian source package and, with dpkg-buildpackage -us -uc -b, the binary package into
# build-deb/, from a clean copy of the source tree (the committed files and any new or changed
# ones, no build trees), then checks them: lintian must report no error and no warning, and the
# AppStream metainfo and the desktop entry must pass their validators. Prints the .deb's path last.
# OUT=DIR builds into DIR instead; DEB_BUILD_OPTIONS is passed on (default: parallel=<cores>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" package
out=${OUT:-$root/build-deb}
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
src=$out/orvane-$version
rm -rf "$out"
mkdir -p "$src"

# dpkg-buildpackage writes its results beside the source directory: into $out.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     tar --null -T - -cf -) | tar -C "$src" -xf -
else
  (cd "$root" && tar --exclude='./build*' --exclude='./out' --exclude='./.git' -cf - .) | tar -C "$src" -xf -
fi

# Every file dated by the changelog, as dpkg dates the built ones, and with the usual modes: the
# packages do not depend on when the tree was checked out or on the umask.
epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
chmod -R u+rwX,go+rX,go-w "$src"
find "$src" -exec touch -h -d "@$epoch" {} +
(cd "$out" && dpkg-source -b "$(basename "$src")") >"$out/source.log" 2>&1 || {
  cat "$out/source.log" >&2
  exit 1
}

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc 2>/dev/null || echo 2)}
(cd "$src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "package: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
changes=$(ls "$out"/orvane_*.changes)
dsc=$(ls "$out"/orvane_*.dsc)
deb=$(ls "$out"/orvane_*.deb)

echo "package: lintian"
# Its own temporary directory: lintian leaves files behind in it.
mkdir -p "$out/tmp"
TMPDIR="$out/tmp" lintian --fail-on error,warning "$dsc" "$changes"

mkdir -p "$out/root"
dpkg-deb -x "$deb" "$out/root"
echo "package: appstreamcli validate"
appstreamcli validate --no-net "$out"/root/usr/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$out/root"
echo "package: desktop-file-validate"
desktop-file-validate "$out"/root/usr/share/applications/*.desktop
echo "$deb"
