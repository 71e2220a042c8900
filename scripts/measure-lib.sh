# Shared by the measure-*.sh scripts: the build, a private X server, a scratch directory for the game.
# Sourced; needs the caller's `set -euo pipefail` and $root.
BUILD=${BUILD:-}
if [ -z "$BUILD" ]; then
  bash "$root/scripts/setup.sh" all
  bash "$root/scripts/build.sh" build -DORVANE_TESTS=OFF >/dev/null
  BUILD="$root/build"
fi
M_TMP=$(mktemp -d "${TMPDIR:-/tmp}/orvane-measure.XXXXXX")
M_XVFB=
M_PIDS=()
m_cleanup() {
  local p
  for p in ${M_PIDS[@]+"${M_PIDS[@]}"}; do kill -9 "$p" 2>/dev/null || true; done
  [ -n "$M_XVFB" ] && kill "$M_XVFB" 2>/dev/null || true
  rm -rf "$M_TMP"
}
trap m_cleanup EXIT

# A 640x480 screen of its own; the game's window fills it.
m_start_x() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$M_TMP/display" >"$M_TMP/xvfb.log" 2>&1 &
  M_XVFB=$!
  local i
  for i in $(seq 100); do [ -s "$M_TMP/display" ] && break; sleep 0.1; done
  [ -s "$M_TMP/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$M_TMP/display")"
}

# The game's working directory: the data file, the level file, a private Allegro configuration, and
# a message box that cannot block.
m_game_dir() {
  M_RUN="$M_TMP/run"
  mkdir -p "$M_RUN" "$M_TMP/bin" "$M_TMP/home"
  cp "$BUILD/orvane.dat" "$BUILD/levels.txt" "$M_RUN/"
  : >"$M_RUN/allegro.cfg"
  printf '#!/bin/sh\nexit 101\n' >"$M_TMP/bin/xmessage"
  chmod +x "$M_TMP/bin/xmessage"
  export ALLEGRO="$M_RUN" HOME="$M_TMP/home" PATH="$M_TMP/bin:$PATH"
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
