# The scratch directory in which the tests and measurements run the real game, so that nothing of
# the machine's or the player's own reaches it. Under DIR:
#   run/   the game's working directory: the data file, the level file and an empty allegro.cfg,
#          which ALLEGRO points at (the library keeps its sound setting there);
#   home/  an empty HOME;
#   bin/   first on PATH, with an xmessage stand-in, so that the library's message box cannot block.
# Sourced, by scripts with or without `set -eu`:
#   scratch_dir NAME              prints a new directory of the caller's own, made fresh (mktemp
#                                 -d) under $TMPDIR or /tmp as orvane-NAME.XXXXXX: every script's
#                                 scratch space, so that two runs never share a path
#   scratch_game DIR DAT LEVELS   makes it, copying DAT to run/orvane.dat and LEVELS to
#                                 run/levels.txt (an empty name copies nothing); sets GAME_DIR (run/)
#                                 and GAME_ENV, the game's environment, for `env` or `export`
#   scratch_sound DIR AUDIO       the game's sound into the raw file AUDIO: adds ALSA_CONFIG_PATH
#                                 to GAME_ENV, through DIR/asound.conf
#   message_box_stand_in BIN [FILE]  writes BIN/xmessage, which returns at once as if OK had been
#                                 pressed, first appending the text it shows to FILE when given
#   capture_config CONF AUDIO     an ALSA configuration (for ALSA_CONFIG_PATH or ~/.asoundrc) that
#                                 sends the default device's sound to the raw file AUDIO
GAME_DIR=
GAME_ENV=()

# built_tree ROOT: the build tree a script runs from, $BUILD when set, else ROOT/build, built first
# (its output kept back; a failed build fails the caller).
built_tree() {
  if [ -n "${BUILD:-}" ]; then
    echo "$BUILD"
    return 0
  fi
  bash "$1/scripts/build.sh" build >/dev/null && echo "$1/build"
}

scratch_dir() {
  mktemp -d "${TMPDIR:-/tmp}/orvane-$1.XXXXXX"
}

scratch_game() {
  local dir=$1 dat=$2 levels=$3
  GAME_DIR="$dir/run"
  mkdir -p "$GAME_DIR" "$dir/bin" "$dir/home"
  [ -z "$dat" ] || cp "$dat" "$GAME_DIR/orvane.dat"
  [ -z "$levels" ] || cp "$levels" "$GAME_DIR/levels.txt"
  : >"$GAME_DIR/allegro.cfg"
  message_box_stand_in "$dir/bin"
  GAME_ENV=(HOME="$dir/home" ALLEGRO="$GAME_DIR" PATH="$dir/bin:$PATH")
}

scratch_sound() {
  capture_config "$1/asound.conf" "$2"
  GAME_ENV+=(ALSA_CONFIG_PATH="$1/asound.conf")
}

# The text is the stand-in's last argument.
message_box_stand_in() {
  mkdir -p "$1"
  {
    echo '#!/bin/sh'
    [ -z "${2:-}" ] || printf 'for a; do last=$a; done\nprintf %%s "$last" >>"%s"\n' "$2"
    echo 'exit 101'
  } >"$1/xmessage"
  chmod 755 "$1/xmessage"
}

capture_config() {
  cat >"$1" <<EOS
pcm.!default { type file  slave.pcm { type null }  file "$2"  format "raw" }
ctl.!default { type hw card 0 }
EOS
}
