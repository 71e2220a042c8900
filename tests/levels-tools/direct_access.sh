#!/bin/sh
# The board rules reach a cell only through their recording accessors: a rule added to
# src/rules/propag.cpp that reads the cell arrays directly must not compile.
#   direct_access.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
compile() { "$cxx" -std=c++17 -fsyntax-only -I"$src" "$tmp/rules.cpp" 2>"$tmp/err"; }

cp "$src/propag.cpp" "$tmp/rules.cpp"
if ! compile; then
  echo "propag.cpp does not compile as it is:"
  cat "$tmp/err"
  exit 1
fi
status=0
for access in 'game->top[0]' 'game->under[0]' '(*game).top[1]' '*(game->under + 2)'; do
  { cat "$src/propag.cpp"; printf 'int new_rule(GAME *game) { return %s; }\n' "$access"; } >"$tmp/rules.cpp"
  if compile; then
    echo "a rule reading $access directly compiles: it would escape the record of reads"
    status=1
  elif ! grep -q poisoned "$tmp/err"; then
    echo "a rule reading $access fails for another reason than the poisoned name:"
    cat "$tmp/err"
    status=1
  fi
done
[ $status = 0 ] && echo "direct cell access refused: 4 of 4"
exit $status
