#!/usr/bin/env bash
# Builds the Debian package twice, from copies of the tree in different directories, at different
# times, with different parallelism, umask, time zone and locale, and compares the two builds byte
# for byte. Prints both checksums of each package; exits 1 when they differ. (No blank in the
# directories: dpkg cannot map such a build path out of the debugging information.)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/scratch-game.sh"
tmp=$(scratch_dir package-twice)
[ -n "${KEEP:-}" ] && echo "keeping $tmp" || trap 'rm -rf "$tmp"' EXIT
(umask 022; OUT="$tmp/a" TZ=UTC LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=parallel=1 bash "$root/scripts/package.sh" >/dev/null)
sleep 1
(umask 002; OUT="$tmp/second-build/b" TZ=Pacific/Auckland LC_ALL=C DEB_BUILD_OPTIONS=parallel=4 \
   bash "$root/scripts/package.sh" >/dev/null)
status=0
for a in "$tmp"/a/*.deb "$tmp"/a/*.dsc; do
  b="$tmp/second-build/b/$(basename "$a")"
  printf '%s\n  %s\n  %s\n' "$(basename "$a")" "$(sha256sum <"$a" | cut -d' ' -f1)" "$(sha256sum <"$b" | cut -d' ' -f1)"
  cmp -s "$a" "$b" || { echo "  differ"; status=1; }
done
[ "$status" = 0 ] && echo "reproducible: ok"
exit "$status"
