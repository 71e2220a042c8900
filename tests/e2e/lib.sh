# Shared helpers of the end-to-end tests: a private X server, the game in a scratch directory with
# its audio captured to a file, and bounded waits on what the window shows.
# Needs: BUILD (the build tree with orvane and orvane.dat), and the caller's `set -eu`.

. "$E2E_DIR/../../scripts/private-x.sh"
. "$E2E_DIR/../../scripts/scratch-game.sh"
. "$E2E_DIR/../../scripts/screen-points.sh"
E2E_TMP=$(scratch_dir e2e)
GAME_PID=
GAME_STATUS=

e2e_cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null || true
  x_stop
  [ -n "${KEEP_E2E:-}" ] || rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_xvfb() {
  x_start "$E2E_TMP" || fail "$X_ERROR"
}

# message_stand_in FILE: the message box's stand-in in $E2E_TMP/bin appends its text to FILE.
message_stand_in() {
  message_box_stand_in "$E2E_TMP/bin" "$1"
}

# The scratch game directory (scripts/scratch-game.sh) with the data file and a level file; audio
# goes to $E2E_TMP/audio.raw, and the message box records its text, so errors never block.
prepare_game_dir() {
  scratch_game "$E2E_TMP" "$BUILD/orvane.dat" "$1"
  scratch_sound "$E2E_TMP" "$E2E_TMP/audio.raw"
  message_stand_in "$E2E_TMP/message.txt"
}

start_game() {
  rm -f "$E2E_TMP/audio.raw" "$E2E_TMP/message.txt"
  POINTER_AT=
  (cd "$GAME_DIR" && exec env "${GAME_ENV[@]}" ${GAME_WRAPPER:-} "$BUILD/orvane" "$@" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err") &
  GAME_PID=$!
  GAME_STATUS=
}

# Waits up to $1 seconds for the game to end; sets GAME_STATUS.
wait_game_exit() {
  local limit=$1 i
  for i in $(seq $((limit * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      GAME_STATUS=0
      wait "$GAME_PID" || GAME_STATUS=$?
      GAME_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within $limit s"
}

# Waits for the game's visible window titled Orvane; sets WIN.
wait_window() {
  local i
  WIN=
  for i in $(seq 150); do
    WIN=$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -n1) || true
    [ -n "$WIN" ] && break
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID" && GAME_STATUS=0 || GAME_STATUS=$?
      fail "the game ended (status $GAME_STATUS) before its window appeared: $(cat "$E2E_TMP/game.out" "$E2E_TMP/game.err" "$E2E_TMP/message.txt" 2>/dev/null)"
    fi
    sleep 0.1
  done
  [ -n "$WIN" ] || fail "no window titled Orvane within 15 s"
  # The first pointer motion right after mapping can be misplaced: settle, and move twice.
  sleep 0.5
  xdotool mousemove --window "$WIN" 320 200
  sleep 0.1
  xdotool mousemove --window "$WIN" 320 200
  # The window is up before the game's loop runs, and its first tick takes a button already down
  # for one held since before the start: a click from now on is seen once the game draws the
  # pointer where it was moved.
  POINTER_AT=
  point_at 330 210
}

# Moves the pointer to X Y and waits up to 10 s until the game draws it there, which it does from
# the position its last tick read: from then on, a button pressed is one the game's ticks see
# being pressed, however late they run. (A button already down at the first tick is no click.)
# wait_window calls it first, at a place where the frame is then up (or about to be: the frame and
# the pointer come together), so that after that only the pointer can change the place it moves to.
POINTER_AT=
point_at() {
  local x=$1 y=$2 before
  [ "$POINTER_AT" = "$x,$y" ] && return 0
  shot "$E2E_TMP/point.png"
  before=$(region_sum "$E2E_TMP/point.png" 8 8 "$x" "$y")
  xdotool mousemove --window "$WIN" "$x" "$y"
  wait_region 10 differs "$before" 8 8 "$x" "$y" || fail "the game did not draw the pointer at $x,$y within 10 s"
  POINTER_AT="$x,$y"
}

# Clicks at X Y so that the game cannot miss it: the pointer drawn there first (point_at), then
# the button held until the rectangle W H RX RY of the window changes, the click's effect (up to
# 10 s).
click_until_change() {
  local x=$1 y=$2 w=$3 h=$4 rx=$5 ry=$6 before
  point_at "$x" "$y"
  shot "$E2E_TMP/click.png"
  before=$(region_sum "$E2E_TMP/click.png" "$w" "$h" "$rx" "$ry")
  xdotool mousedown 1
  if ! wait_region 10 differs "$before" "$w" "$h" "$rx" "$ry"; then
    xdotool mouseup 1
    fail "a click at $x,$y changed nothing within 10 s"
  fi
  xdotool mouseup 1
}

# Holds the left button down until the game ends, up to $1 s: a click on the quit button that
# cannot fall between two ticks.
press_until_exit() {
  xdotool mousedown 1
  wait_game_exit "$1"
  xdotool mouseup 1
}

shot() {
  import -window "$WIN" "$1" 2>/dev/null || import -window root "$1"
}

# "r g b" of one pixel of a screenshot.
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# Checksum of a rectangle W H X Y of a screenshot.
region_sum() {
  convert "$1" -crop "$2x$3+$4+$5" +repage rgb:- | md5sum | cut -d' ' -f1
}

# How many pixels of colour #RRGGBB a rectangle W H X Y of a screenshot holds.
colour_count() {
  convert "$1" -crop "$3x$4+$5+$6" +repage -format %c histogram:info:- |
    awk -v c="$2" 'index(toupper($0), c) { n += $1 } END { print n + 0 }'
}

click() {
  POINTER_AT=
  xdotool mousemove --window "$WIN" "$1" "$2"
  sleep 0.08
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.08
}

# Waits up to $1 s until the checksum of region W H X Y differs from / equals a given one.
wait_region() {
  local limit=$1 mode=$2 want=$3 w=$4 h=$5 x=$6 y=$7 i sum
  for i in $(seq $((limit * 5))); do
    shot "$E2E_TMP/wait.png"
    sum=$(region_sum "$E2E_TMP/wait.png" "$w" "$h" "$x" "$y")
    if [ "$mode" = differs ] && [ "$sum" != "$want" ]; then return 0; fi
    if [ "$mode" = equals ] && [ "$sum" = "$want" ]; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting"
    sleep 0.2
  done
  return 1
}

# RMS of the captured audio from frame $1 on (all of it when omitted): prints "left right".
audio_rms() {
  [ -f "$E2E_TMP/audio.raw" ] || { echo "0 0"; return; }
  "$BUILD/tests/e2e/audiostat" "$E2E_TMP/audio.raw" "${1:-0}" | awk '{print $4, $6}'
}

audio_frames() {
  [ -f "$E2E_TMP/audio.raw" ] || { echo 0; return; }
  echo $(( $(stat -c %s "$E2E_TMP/audio.raw") / 4 ))
}

# Waits up to $1 s until the audio written after frame $2 is louder than RMS $3 in both channels.
wait_audio() {
  local limit=$1 from=$2 min=$3 i l r
  for i in $(seq $((limit * 10))); do
    read -r l r < <(audio_rms "$from")
    if awk -v l="$l" -v r="$r" -v m="$min" 'BEGIN{exit !(l > m && r > m)}'; then return 0; fi
    sleep 0.1
  done
  return 1
}
