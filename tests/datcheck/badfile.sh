#!/usr/bin/env bash
# The real game with a missing or damaged orvane.dat: the data-file message and status 1, no crash.
# Usage: badfile.sh CASE   (ORVANE, ORVANE_DAT, DATBREAK and LEVELS come from the environment)
set -u
case_name=$1
: "${ORVANE:?}" "${ORVANE_DAT:?}" "${DATBREAK:?}" "${LEVELS:?}"

. "$(dirname "$0")/../../scripts/private-x.sh"
. "$(dirname "$0")/../../scripts/scratch-game.sh"
tmp=$(scratch_dir badfile)
cleanup() {
  x_stop
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($case_name): $*"
  for f in message err; do [ -s "$tmp/$f" ] && { echo "--- $f:"; cat -A "$tmp/$f" | head -20; }; done
  exit 1
}

x_start "$tmp" || fail "$X_ERROR"

# The scratch game directory with the level file, and no data file yet; the message box is a
# stand-in that records its text and returns at once.
scratch_game "$tmp" "" "$LEVELS"
message_box_stand_in "$tmp/bin" "$tmp/message"
want=$'Unable to load orvane.dat\n'
case "$case_name" in
  missing) ;;
  intact)
    # The real file passes the check; the game goes on to the level file, here an empty one.
    cp "$ORVANE_DAT" "$GAME_DIR/orvane.dat"
    : >"$GAME_DIR/levels.txt"
    want=$'Unable to load any levels from levels.txt\n' ;;
  *) "$DATBREAK" "$ORVANE_DAT" "$case_name" "$GAME_DIR/orvane.dat" || fail "could not make the file" ;;
esac

(cd "$GAME_DIR" && exec timeout -k 2 30 env "${GAME_ENV[@]}" "$ORVANE" --nosound --windowed) >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[ -f "$tmp/message" ] || fail "no message shown"
[ "$(cat "$tmp/message"; echo x)" = "${want}x" ] || fail "wrong message"
# The reason goes to stderr, beside the message box, for a missing file as for a damaged one.
case "$case_name" in
  intact) ;;
  missing) grep -q '^orvane: orvane.dat: cannot be opened$' "$tmp/err" || fail "no reason on stderr" ;;
  *) grep -q '^orvane: orvane.dat: ..' "$tmp/err" || fail "no reason on stderr" ;;
esac
exit 0
