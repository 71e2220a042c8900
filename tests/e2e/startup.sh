#!/usr/bin/env bash
# The game starts in a window titled Orvane, shows level 1 ready for editing, and plays its music.
set -eu
. "$E2E_DIR/lib.sh"
start_xvfb
prepare_game_dir "$E2E_DIR/levels.txt"
start_game --windowed
wait_window
shot "$E2E_TMP/start.png"
[ "$(identify -format '%w %h' "$E2E_TMP/start.png")" = "640 480" ] || fail "window is not 640x480"

# Editing: the start button is lit (the level has a ball and a hole), as drawn from the data file.
"$BUILD/tests/e2e/datpeek" "$GAME_DIR/orvane.dat" 43 | md5sum | cut -d' ' -f1 >"$E2E_TMP/start43"
[ "$(region_sum "$E2E_TMP/start.png" 80 32 520 432)" = "$(cat "$E2E_TMP/start43")" ] ||
  fail "the start button is not shown lit"
# The palette shows something in every box (icon and count), not a bare status bar.
for i in 0 3 12; do
  n=$(convert "$E2E_TMP/start.png" -crop "40x48+$((40 * i))+432" +repage -format '%k' info:)
  [ "$n" -gt 2 ] || fail "palette box $i looks empty ($n colours)"
done

# The music: both channels clearly not silent within a few seconds.
wait_audio 5 0 300 || fail "no music in both channels: $(audio_rms)"
echo "music: $(audio_rms)"
xdotool key Escape
wait_game_exit 10
[ "$GAME_STATUS" = 0 ] || fail "Esc ended the game with status $GAME_STATUS"
echo "startup: ok"
