#!/usr/bin/env bash
# The real game with a missing or damaged orvane.dat: the data-file message and status 1, no crash.
# Usage: badfile.sh CASE   (ORVANE, ORVANE_DAT, DATBREAK and LEVELS come from the environment)
set -u
case_name=$1
: "${ORVANE:?}" "${ORVANE_DAT:?}" "${DATBREAK:?}" "${LEVELS:?}"

. "$(dirname "$0")/../../scripts/private-x.sh"
tmp=$(mktemp -d)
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

# The message box is a stand-in that records its text (the last argument) and returns at once.
mkdir -p "$tmp/run" "$tmp/bin" "$tmp/cfg" "$tmp/home"
cat >"$tmp/bin/xmessage" <<EOS
#!/bin/sh
for a; do last=\$a; done
printf '%s' "\$last" >>"$tmp/message"
exit 101
EOS
chmod +x "$tmp/bin/xmessage"
: >"$tmp/cfg/allegro.cfg"
cp "$LEVELS" "$tmp/run/levels.txt"
want=$'Unable to load orvane.dat\n'
case "$case_name" in
  missing) ;;
  intact)
    # The real file passes the check; the game goes on to the level file, here an empty one.
    cp "$ORVANE_DAT" "$tmp/run/orvane.dat"
    : >"$tmp/run/levels.txt"
    want=$'Unable to load any levels from levels.txt\n' ;;
  *) "$DATBREAK" "$ORVANE_DAT" "$case_name" "$tmp/run/orvane.dat" || fail "could not make the file" ;;
esac

(cd "$tmp/run" && exec timeout -k 2 30 env PATH="$tmp/bin:$PATH" ALLEGRO="$tmp/cfg" HOME="$tmp/home" \
   "$ORVANE" --nosound --windowed) >"$tmp/out" 2>"$tmp/err"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
[ -f "$tmp/message" ] || fail "no message shown"
[ "$(cat "$tmp/message"; echo x)" = "${want}x" ] || fail "wrong message"
# The reason goes to stderr, beside the message box.
case "$case_name" in
  intact | missing) ;;
  *) grep -q '^orvane: orvane.dat: ..' "$tmp/err" || fail "no reason on stderr" ;;
esac
exit 0
