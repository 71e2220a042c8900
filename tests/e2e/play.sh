#!/usr/bin/env bash
# Plays the test levels by mouse: level 1 solved by one deflector, then level 2, which fails as
# loaded and comes back for editing; Esc ends the game. Sound effects are checked with the music
# silenced in a copy of the data file, so that each effect stands alone in the capture.
set -eu
. "$E2E_DIR/lib.sh"
start_xvfb
prepare_game_dir "$E2E_DIR/levels.txt"
# The module's global volume is byte 0x30 of its header.
it=$(grep -obUa 'IMPM' "$GAME_DIR/orvane.dat" | head -n1 | cut -d: -f1)
printf '\000' | dd of="$GAME_DIR/orvane.dat" bs=1 seek=$((it + 0x30)) conv=notrunc status=none

# Audio after frame $1 is loud enough to be a sound effect.
heard() {
  local from=$1 what=$2
  wait_audio 5 "$from" 200 || fail "no $what heard: $(audio_rms "$from")"
}
peek() { "$BUILD/tests/e2e/datpeek" "$GAME_DIR/orvane.dat" "$1" | md5sum | cut -d' ' -f1; }

start_game --windowed
wait_window
sleep 0.5
quiet=$(audio_rms 0)
echo "silenced music: $quiet"

# Select the deflector: its tone sounds.
from=$(audio_frames)
click $(palette_point /)
heard "$from" "selection tone"

# Place it where the ball turns up into the hole: the click sounds and the count drops.
exhausted=$("$BUILD/tests/e2e/datpeek" "$GAME_DIR/orvane.dat" colour 3)
shot "$E2E_TMP/before.png"
[ "$(colour_count "$E2E_TMP/before.png" "$exhausted" 40 8 120 472)" = 0 ] || fail "the deflector's count shows as used up before placing"
from=$(audio_frames)
click $(cell_point 10 7)
heard "$from" "placing click"
xdotool mousemove --window "$WIN" 300 300
for i in $(seq 25); do
  shot "$E2E_TMP/after.png"
  [ "$(colour_count "$E2E_TMP/after.png" "$exhausted" 40 8 120 472)" -gt 0 ] && break
  sleep 0.2
done
[ "$(colour_count "$E2E_TMP/after.png" "$exhausted" 40 8 120 472)" -gt 0 ] || fail "the deflector's count did not drop to 0"

# Start: the start sound, the balls roll, then the solved picture and sound.
shot "$E2E_TMP/edit1.png"
board_before=$(region_sum "$E2E_TMP/edit1.png" 640 432 0 0)
from=$(audio_frames)
click $(button_point run)
heard "$from" "start sound"
xdotool mousemove --window "$WIN" 300 300
wait_region 5 differs "$board_before" 640 432 0 0 || fail "nothing moved on the board"
solved=$(peek 60)
wait_region 30 equals "$solved" 520 48 0 432 || fail "no solved picture"
from=$(audio_frames)
heard 0 "solved sound"
shot "$E2E_TMP/solved.png"

# A click on the board goes on to level 2, back in editing.
click 300 300
start_pic=$(peek 43)
wait_region 5 equals "$start_pic" 80 32 520 432 || fail "level 2 did not come up for editing"
shot "$E2E_TMP/level2.png"
# The counts right of the selected (pulsing) box are still; balls, bombs and icons animate.
level2=$(region_sum "$E2E_TMP/level2.png" 400 8 120 472)

# Level 2 as loaded drops its ball into a pit: the failed picture and sound.
from=$(audio_frames)
click $(button_point run)
failed=$(peek 62)
wait_region 30 equals "$failed" 520 48 0 432 || fail "no failed picture"
heard "$from" "failed sound"
shot "$E2E_TMP/failed.png"
ball_gone=$(region_sum "$E2E_TMP/failed.png" 32 40 64 196)

# A click brings level 2 back as loaded.
click 300 300
xdotool mousemove --window "$WIN" 300 300
wait_region 5 equals "$start_pic" 80 32 520 432 || fail "no editing after the failed run"
wait_region 5 equals "$level2" 400 8 120 472 || fail "the stock was not restored after the failed run"
wait_region 5 differs "$ball_gone" 32 40 64 196 || fail "the ball was not put back after the failed run"

xdotool key Escape
wait_game_exit 10
[ "$GAME_STATUS" = 0 ] || fail "Esc ended the game with status $GAME_STATUS"
if [ -n "${SHOTS_DIR:-}" ]; then cp "$E2E_TMP"/*.png "$SHOTS_DIR"/; fi
echo "play: ok"
