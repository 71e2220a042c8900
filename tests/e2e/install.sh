#!/usr/bin/env bash
# Installs into a scratch prefix like a Linux game and starts the installed launcher from another
# directory with a level file named relative to it.
set -eu
. "$E2E_DIR/lib.sh"
prefix="$E2E_TMP/prefix"
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
for f in games/orvane games/orvane-levels lib/games/orvane/orvane share/games/orvane/orvane.dat \
         share/games/orvane/levels.txt share/games/orvane/readme.txt share/applications/orvane.desktop \
         share/metainfo/org.example.orvane.metainfo.xml share/man/man6/orvane.6 share/man/man6/orvane-levels.6 \
         share/icons/hicolor/32x32/apps/orvane.png share/icons/hicolor/64x64/apps/orvane.png; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/lib/games/orvane/orvane" ] && [ -x "$prefix/games/orvane" ] && [ -x "$prefix/games/orvane-levels" ] ||
  fail "programs not executable"
"$prefix/games/orvane-levels" check "$prefix/share/games/orvane/levels.txt" >/dev/null || fail "installed level tool"
desktop-file-validate "$prefix/share/applications/orvane.desktop" || fail "desktop entry not valid"
[ "$(identify -format '%w %h' "$prefix/share/icons/hicolor/64x64/apps/orvane.png")" = "64 64" ] || fail "bad icon"

start_xvfb
prepare_game_dir "$E2E_DIR/levels.txt"
mkdir -p "$E2E_TMP/player/mine"
cp "$E2E_DIR/levels.txt" "$E2E_TMP/player/mine/my levels.txt"
rm -f "$E2E_TMP/message.txt"
(cd "$E2E_TMP/player" && exec env HOME="$E2E_TMP/home" PATH="$E2E_TMP/bin:$PATH" \
   "$prefix/games/orvane" --nosound "mine/my levels.txt" --windowed >"$E2E_TMP/game.out" 2>&1) &
GAME_PID=$!
wait_window
xdotool key Escape
wait_game_exit 10
[ "$GAME_STATUS" = 0 ] || fail "installed game: status $GAME_STATUS, message: $(cat "$E2E_TMP/message.txt" 2>/dev/null)"
echo "install: ok"
