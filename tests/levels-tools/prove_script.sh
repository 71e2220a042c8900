#!/bin/sh
# scripts/prove-levels.sh on a small file: it reads solve's output right, agrees with a correct
# solutions file, and fails on a wrong one.
#   prove_script.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
row() { printf '%s\n' "$1"; }
# Two levels: a ball rolling right into a pit, turned up to the hole by one '/', and the same
# with a wall to erase first.
level() {
  row "####################"
  row "#..................#"
  row "#..................#"
  row "#...........o......#"
  row "#..................#"
  row "#..................#"
  row "#..................#"
  row "#.r.........$1....x.#"
  row "#..................#"
  row "#..................#"
  row "#..................#"
  row "#..................#"
  row "#..................#"
  row "#..................#"
  row "####################"
  row ". $2 # 0 % 0 / 1 \\ 0 * 0 ^ 0 x 0 o 0 l 0 r 0 u 0 d 0"
}
{ level . 0; level '#' 1; } >"$tmp/levels.txt"
printf '%s\n' "# level tiles count tick arguments" "1 1 1 0 x" "2 2 1 0 x" >"$tmp/right.txt"
printf '%s\n' "1 1 1 0 x" "2 1 1 0 x" >"$tmp/wrong.txt"
status=0
out=$(BUILD="$build" JOBS=2 bash "$src/scripts/prove-levels.sh" "$tmp/levels.txt" "$tmp/right.txt" 2>&1) || {
  echo "a correct solutions file is refused:"; echo "$out"; status=1; }
echo "$out" | grep -q "^this: *solved 2 of 2 levels in .*, [1-9][0-9]* runs, [0-9]* runs/s (exit status 0)$" || {
  echo "no summary with the runs counted:"; echo "$out"; status=1; }
echo "$out" | grep -q "every level agrees with" || { echo "no agreement reported:"; echo "$out"; status=1; }
if out=$(BUILD="$build" JOBS=2 bash "$src/scripts/prove-levels.sh" "$tmp/levels.txt" "$tmp/wrong.txt" 2>&1); then
  echo "a wrong solutions file is accepted:"; echo "$out"; status=1
fi
echo "$out" | grep -q "^< 2 2 1$" || { echo "the difference is not shown:"; echo "$out"; status=1; }
out=$(BUILD="$build" WRITE=1 JOBS=2 bash "$src/scripts/prove-levels.sh" "$tmp/levels.txt" "$tmp/right.txt" 2>&1)
echo "$out" | grep -q "^2 2 1 [0-9]* --place 12,7,. --place 12,7,/$" || {
  echo "WRITE=1 does not give the solutions file's lines:"; echo "$out"; status=1; }
[ $status = 0 ] && echo "prove-levels.sh: reads solve, compares, writes"
exit $status
