# Where things are on the game's 640x480 screen, as src/play/layout.h lays it out, for the scripts
# that click it (the end-to-end tests, playtest.sh). Sourced; each prints "X Y", a thing's middle:
#   cell_point X Y     board cell X,Y (cells of 32 x 28 pixels, the board 12 pixels down)
#   palette_point K    the palette slot of tile kind K, one of . # % / \ * ^ x o l r u d (the
#                      counts' order; 40 pixels a slot along the bottom bar)
#   button_point NAME  run (start and speed), reset, replay, edit, prev, next, quit
cell_point() {
  echo "$((32 * $1 + 16)) $((12 + 28 * $2 + 14))"
}

palette_point() {
  local kinds='.#%/\*^xolrud' i=0
  while [ "${kinds:$i:1}" != "$1" ]; do
    i=$((i + 1))
    [ $i -lt 13 ] || { echo "screen-points: no tile kind '$1'" >&2; return 2; }
  done
  echo "$((40 * i + 20)) 456"
}

button_point() {
  case $1 in
    run) echo "560 448" ;;
    reset) echo "620 448" ;;
    replay) echo "620 440" ;;
    edit) echo "620 456" ;;
    prev) echo "532 472" ;;
    next) echo "588 472" ;;
    quit) echo "620 472" ;;
    *) echo "screen-points: no button '$1'" >&2; return 2 ;;
  esac
}
