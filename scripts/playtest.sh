#!/usr/bin/env bash
# Plays a level in the real window by hand from the shell, as the playtests of the shipped set do:
# the game in a private X server of its own, the mouse driven by xdotool, screenshots to look at.
#   playtest.sh start DIR LEVELFILE [--level N]   the game on LEVELFILE (level N alone, from a fresh
#                                                 start); DIR is a new folder for its state
#   playtest.sh shot DIR OUT.png                  a screenshot
#   playtest.sh place DIR X Y K                   picks kind K (. # % / \ * ^ x o l r u d; . the
#                                                 eraser) and clicks cell X,Y (1..18, 1..13)
#   playtest.sh go DIR [SECONDS]                  the start (or speed) button, then a screenshot
#                                                 DIR/after.png SECONDS later (default 8)
#   playtest.sh reset DIR                         RESET: the level as loaded, the full stock
#   playtest.sh replay DIR                        REPLAY after a solved run
#   playtest.sh edit DIR                          EDIT after a solved run: back with the tiles
#   playtest.sh click DIR PX PY                   a click at a pixel of the 640x480 screen
#   playtest.sh stop DIR                          ends the game and the server
# BUILD=DIR uses a built tree. The game runs with --nosound, in DIR's scratch game folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/screen-points.sh"
[ $# -ge 2 ] || { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2; exit 2; }
cmd=$1 dir=$2
shift 2

display() {
  [ -s "$dir/display.env" ] || { echo "playtest: no game started in $dir" >&2; exit 2; }
  kill -0 "$(cat "$dir/game.pid")" 2>/dev/null || { echo "playtest: the game has ended: $(cat "$dir/game.log")" >&2; exit 1; }
  export DISPLAY=$(cat "$dir/display.env")
}
# A press held over a tick or more (a tick is 20 ms), where the game has drawn the pointer.
press() {
  display
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.15
}

case $cmd in
  start)
    [ $# -ge 1 ] || { echo "playtest: start DIR LEVELFILE [--level N]" >&2; exit 2; }
    levels=$(realpath "$1")
    level=
    [ "${2:-}" = --level ] && level=${3:?--level needs a number}
    [ ! -e "$dir" ] || { echo "playtest: $dir exists; give a new folder" >&2; exit 2; }
    mkdir -p "$dir"
    . "$root/scripts/scratch-game.sh"
    . "$root/scripts/private-x.sh"
    build=$(realpath "$(built_tree "$root")")
    if [ -n "$level" ]; then
      # The level alone: 17 lines a level (15 rows, the counts, a blank line).
      sed -n "$((17 * (level - 1) + 1)),$((17 * level))p" "$levels" >"$dir/level.txt"
      levels=$dir/level.txt
    fi
    scratch_game "$dir" "$build/orvane.dat" "$levels"
    x_start "$dir" || { echo "playtest: $X_ERROR" >&2; exit 1; }
    echo "$DISPLAY" >"$dir/display.env"
    echo "$X_PID" >"$dir/xvfb.pid"
    (cd "$GAME_DIR" && exec env "${GAME_ENV[@]}" "$build/orvane" --nosound levels.txt >"$dir/game.log" 2>&1) &
    echo $! >"$dir/game.pid"
    sleep 2
    if ! kill -0 "$(cat "$dir/game.pid")" 2>/dev/null; then
      x_stop
      echo "playtest: the game has ended: $(cat "$dir/game.log")" >&2
      exit 1
    fi
    echo "playtest: the game runs on $DISPLAY; look with: $0 shot $dir OUT.png"
    ;;
  shot) display; import -window root "${1:?shot DIR OUT.png}" ;;
  place)
    [ $# -eq 3 ] || { echo "playtest: place DIR X Y K" >&2; exit 2; }
    pick=$(palette_point "$3") || exit 2
    press $pick
    press $(cell_point "$1" "$2")
    ;;
  go) press $(button_point run); sleep "${1:-8}"; display; import -window root "$dir/after.png"; echo "$dir/after.png" ;;
  reset | replay | edit) press $(button_point "$cmd") ;;
  click) press "${1:?click DIR PX PY}" "${2:?click DIR PX PY}" ;;
  stop)
    for f in game.pid xvfb.pid; do
      [ -s "$dir/$f" ] && kill "$(cat "$dir/$f")" 2>/dev/null || true
    done
    rm -f "$dir/display.env"
    ;;
  *) echo "playtest: unknown command $cmd" >&2; exit 2 ;;
esac
