#!/usr/bin/env bash
# writes.sh TRACE DIR...: prints each file change in an strace log (strace -f -s 4096 -e trace=%file)
# that touches a path outside the DIRs: an open for writing, a creation, removal, renaming, link
# or change of mode or owner, whether it succeeded or not, since trying to write where one may
# not is the fault either way. Relative paths count as outside; device nodes are not files.
set -eu
trace=$1; shift
allowed=$(printf '%s\n' "$@")
awk -v allowed="$allowed" '
BEGIN { n = split(allowed, dirs, "\n") }
function outside(p,   i) {
  if (p ~ /^\/dev\//) return 0
  for (i = 1; i <= n; i++) if (p == dirs[i] || index(p, dirs[i] "/") == 1) return 0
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
