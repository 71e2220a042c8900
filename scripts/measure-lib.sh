# Shared by the measure-*.sh scripts: the build, a private X server, a scratch directory for the game.
# Sourced; needs the caller's `set -euo pipefail` and $root.
BUILD=${BUILD:-}
if [ -z "$BUILD" ]; then
  bash "$root/scripts/setup.sh" all
  bash "$root/scripts/build.sh" build -DORVANE_TESTS=OFF >/dev/null
  BUILD="$root/build"
fi
. "$root/scripts/private-x.sh"
. "$root/scripts/scratch-game.sh"
M_TMP=$(scratch_dir measure)
M_PIDS=()
m_cleanup() {
  local p
  for p in ${M_PIDS[@]+"${M_PIDS[@]}"}; do kill -9 "$p" 2>/dev/null || true; done
  x_stop
  rm -rf "$M_TMP"
}
trap m_cleanup EXIT

# The game's window fills the private server's screen.
m_start_x() {
  x_start "$M_TMP" || { echo "$X_ERROR" >&2; exit 1; }
}

# The game's working directory: the scratch game directory (scripts/scratch-game.sh) with the
# build's data and level files, its environment exported.
m_game_dir() {
  scratch_game "$M_TMP" "$BUILD/orvane.dat" "$BUILD/levels.txt"
  M_RUN=$GAME_DIR
  export "${GAME_ENV[@]}"
}

# Waits for a visible window whose title is $1; prints its id.
m_window() {
  local i w
  for i in $(seq 150); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  echo "no window titled $1" >&2
  return 1
}

# CPU time (user + system, all threads) of process $1 in clock ticks.
m_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
