#!/usr/bin/env bash
# writes.sh TRACE [--not DIR]... DIR...: prints each file change in an strace log (strace -f -s 4096
# -e trace=%file) that touches a path outside the DIRs, or inside a --not DIR (a scratch /usr that
# lies in /tmp, say): an open for writing, a creation, removal, renaming, link or change of mode or
# owner, whether it succeeded or not, since trying to write where one may not is the fault either
# way. Relative paths count as outside; device nodes are not files.
set -eu
trace=$1; shift
denied=
while [ "${1:-}" = --not ]; do denied+="$2"$'\n'; shift 2; done
allowed=$(printf '%s\n' "$@")
awk -v allowed="$allowed" -v denied="$denied" '
BEGIN { n = split(allowed, dirs, "\n"); m = split(denied, nots, "\n") }
function under(p, d) { return d != "" && (p == d || index(p, d "/") == 1) }
function outside(p,   i) {
  for (i = 1; i <= m; i++) if (under(p, nots[i])) return 1
  if (p ~ /^\/dev\//) return 0
  for (i = 1; i <= n; i++) if (under(p, dirs[i])) return 0
  return 1
}
{
  call = $0
  sub(/^(\[pid +)?[0-9]+\]? +/, "", call)
  name = call
  sub(/\(.*/, "", name)
  if (name ~ /^(open|openat|openat2)$/) {
    if (call !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) next
  } else if (name !~ /^(creat|mkdir|mkdirat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|lchown|fchownat|utime|utimes|utimensat|futimesat|mknod|mknodat|setxattr|lsetxattr|removexattr|lremovexattr)$/) {
    next
  }
  rest = call
  while (match(rest, /"([^"\\]|\\.)*"/)) {
    p = substr(rest, RSTART + 1, RLENGTH - 2)
    rest = substr(rest, RSTART + RLENGTH)
    if (outside(p)) { print; next }
  }
}' "$trace"
