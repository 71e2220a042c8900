#!/usr/bin/env bash
# The Debian package as a player gets it: builds it (scripts/package.sh: lintian and the metadata
# validators included), compares its file list with files.txt, unpacks it into a scratch root
# that the player cannot write, and starts the game there from its desktop entry, as a normal user
# (nobody, when run as root) with sound, under a private X server and strace. The game must show
# its first frame, end on Esc with status 0 and no message, and change no file outside that
# user's home and /tmp, the library's configuration file included. Then the man pages.
# Needs: E2E_DIR (tests/e2e); PACKAGE_OUT=DIR keeps the built package there.
set -eu
. "$E2E_DIR/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
root_dir=$(cd "$here/../.." && pwd)
T=$E2E_TMP

out=${PACKAGE_OUT:-$T/deb}
# The build shares the machine with the other tests, some of them timing the game: two jobs, at
# a lower priority.
deb=$(OUT="$out" DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=2} nice -n 15 bash "$root_dir/scripts/package.sh" | tail -n1)
[ -f "$deb" ] || fail "no package built"

# The file list: paths, modes and owners, not sizes or dates.
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' >"$T/files"
diff -u "$here/files.txt" "$T/files" || fail "the package's files differ from tests/package/files.txt"

root=$T/root
dpkg-deb -x "$deb" "$root"
# The version is the changelog's everywhere the package shows it.
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
  fail "the metainfo's release is not $version"
for page in orvane orvane-levels; do
  zcat "$root/usr/share/man/man6/$page.6.gz" | grep -q "^\.TH .* \"Orvane $version\"" || fail "man $page is not of version $version"
done
mkdir -p "$T/home" "$T/bin"
chmod 755 "$T" "$T/bin"
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$T/home"
  player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod -R a-w "$root"
  trap 'chmod -R u+w "$root" 2>/dev/null; e2e_cleanup' EXIT
  player=()
fi
home=$T/home
# The library's message box is a stand-in that records the text, so that an error cannot block.
message_stand_in "$home/message.txt"
capture_config "$home/.asoundrc" "$home/audio.raw"
chmod 644 "$home/.asoundrc"
ls -A "$home" >"$T/home.before"
touch "$T/stamp"

start_xvfb
read -r -a cmd <<<"$(sed -n 's/^Exec=//p' "$root/usr/share/applications/orvane.desktop")"
[ "${cmd[0]:-}" = orvane ] || fail "the desktop entry does not start orvane: ${cmd[*]:-nothing}"
(cd "$home" && exec strace -f -s 4096 -o "$T/trace" -e trace=%file ${player[@]+"${player[@]}"} \
   env -i HOME="$home" DISPLAY="$DISPLAY" PATH="$root/usr/games:$T/bin:/usr/bin:/bin" "${cmd[@]}" \
   >"$T/game.out" 2>"$T/game.err") &
GAME_PID=$!
wait_window

# The first frame: level 1 in the editor, with the palette's boxes and the board drawn.
shot "$T/first.png"
[ "$(identify -format '%w %h' "$T/first.png")" = "640 480" ] || fail "the window is not 640x480"
for i in 0 3 12; do
  n=$(convert "$T/first.png" -crop "40x48+$((40 * i))+432" +repage -format '%k' info:)
  [ "$n" -gt 2 ] || fail "palette box $i looks empty ($n colours)"
done
n=$(convert "$T/first.png" -crop 640x432+0+0 +repage -format '%k' info:)
[ "$n" -gt 8 ] || fail "the board looks empty ($n colours)"

xdotool key Escape
wait_game_exit 10
[ "$GAME_STATUS" = 0 ] || fail "the installed game ended with status $GAME_STATUS: $(cat "$T/game.err" "$home/message.txt" 2>/dev/null)"
[ ! -s "$T/game.out" ] && [ ! -s "$T/game.err" ] && [ ! -e "$home/message.txt" ] ||
  fail "the game said something: $(cat "$T/game.out" "$T/game.err" "$home/message.txt" 2>/dev/null)"
[ -s "$home/audio.raw" ] || fail "no audio came out: the game ran without sound"

# What it wrote: only in the home and /tmp, and there only the audio; not even a failed try
# elsewhere. The unpacked tree is as it was.
outside=$(bash "$E2E_DIR/writes.sh" "$T/trace" --not "$root" "$home" /tmp)
[ -z "$outside" ] || fail "the game wrote outside the player's home and /tmp:"$'\n'"$outside"
grep -q 'execve("[^"]*/lib/games/orvane/orvane", .* = 0$' "$T/trace" || fail "the trace does not show the game itself"
changed=$(find "$root" -newer "$T/stamp")
[ -z "$changed" ] || fail "files changed in the installed tree: $changed"
ls -A "$home" | grep -vx audio.raw >"$T/home.after" || true
diff -u "$T/home.before" "$T/home.after" || fail "the game left files in the player's home"

"$root/usr/games/orvane-levels" check "$root/usr/share/games/orvane/levels.txt" >/dev/null ||
  fail "the installed level tool does not check the installed levels"
# It draws a level with the installed data file, found by itself from anywhere.
(cd "$home" && "$root/usr/games/orvane-levels" show "$root/usr/share/games/orvane/levels.txt" --png "$T/level1.png") \
  >"$T/show.out" 2>&1 || fail "the installed level tool draws no level: $(cat "$T/show.out")"
[ "$(identify -format '%w %h' "$T/level1.png")" = "640 480" ] || fail "the level's picture is not 640x480"

# The man pages: both render without a warning, and the level tool's covers each of its commands.
for page in orvane orvane-levels; do
  MANWIDTH=80 man --warnings -M "$root/usr/share/man" 6 "$page" >"$T/$page.txt" 2>"$T/$page.warn" ||
    fail "man $page failed: $(cat "$T/$page.warn")"
  [ ! -s "$T/$page.warn" ] || fail "man $page warns: $(cat "$T/$page.warn")"
  grep -q '^SYNOPSIS' "$T/$page.txt" || fail "man $page has no synopsis"
done
commands=$("$root/usr/games/orvane-levels" --help | sed -n '1s/^Usage: orvane-levels \([a-z|]*\) .*/\1/p' | tr '|' ' ')
[ -n "$commands" ] || fail "no commands in orvane-levels --help"
for c in $commands; do
  grep -Eq "^ *orvane-levels +$c( |$)" "$T/orvane-levels.txt" || fail "man orvane-levels has no synopsis of '$c'"
  grep -q "^   $c\$" "$T/orvane-levels.txt" || fail "man orvane-levels has no section on '$c'"
done
echo "package: ok ($(basename "$deb"), commands: $commands)"
