# The private X server of the tests and measurements: a 640x480 screen of its own on a free display
# number, so that the game's full-screen picture fills it and window coordinates are screen ones.
# Sourced, by scripts with or without `set -eu`:
#   x_start DIR  starts it with its files in DIR, exports DISPLAY and sets X_PID; returns 1 with the
#                reason in X_ERROR when the server does not start or does not answer
#   x_stop       stops it; safe when none runs, so it can go in the caller's exit trap
#
# -noreset: a server resets when its last client leaves (an xdotool call, say), and a game
# connecting during the reset cannot start. The display number is written before the server takes
# clients, so x_start returns only once the server answers.
X_PID=
X_ERROR=

x_start() {
  local dir=$1 i
  X_ERROR=
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  X_PID=$!
  for i in $(seq 100); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$X_PID" 2>/dev/null; then
      X_ERROR="Xvfb did not start: $(cat "$dir/xvfb.log")"
      X_PID=
      return 1
    fi
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    X_ERROR="Xvfb gave no display number"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$dir/display")"
  for i in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  X_ERROR="Xvfb on $DISPLAY does not answer"
  return 1
}

x_stop() {
  if [ -n "$X_PID" ]; then
    kill "$X_PID" 2>/dev/null || true
    wait "$X_PID" 2>/dev/null || true
  fi
  X_PID=
  return 0
}
