#!/usr/bin/env bash
# The quit button ends the game with status 0; with --nosound it plays silently and still works.
set -eu
. "$E2E_DIR/lib.sh"
start_xvfb
prepare_game_dir "$E2E_DIR/levels.txt"
for opts in "--windowed" "--NoSound --windowed"; do
  start_game $opts
  wait_window
  point_at $(button_point quit)
  press_until_exit 10
  [ "$GAME_STATUS" = 0 ] || fail "quit button ($opts): status $GAME_STATUS"
done
# The last run had no sound: nothing may have been written.
[ ! -e "$E2E_TMP/audio.raw" ] || fail "--nosound wrote audio ($(audio_frames) frames)"
echo "quit: ok"
