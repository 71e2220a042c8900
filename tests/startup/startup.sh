#!/usr/bin/env bash
# Start-up tests of the real game: the command line, every start-up failure and a plain quit.
# Usage: startup.sh CASE   (ORVANE, ORVANE_DAT and NOMOUSE come from the environment)
set -u
case_name=$1
: "${ORVANE:?}" "${ORVANE_DAT:?}"

. "$(dirname "$0")/../../scripts/private-x.sh"
. "$(dirname "$0")/../../scripts/scratch-game.sh"
tmp=$(scratch_dir startup)
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  x_stop
  chmod -R u+w "$tmp" 2>/dev/null  # a case may leave the program's directory read-only
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*"
  for f in out err; do
    [ -s "$tmp/$f" ] && { echo "--- std$f:"; cat -A "$tmp/$f" | head -40; }
  done
  exit 1
}

# A private X server: the game needs one for everything past the command line.
start_x() {
  x_start "$tmp" || fail "$X_ERROR"
}

# Not the scratch game directory of the other tests (scripts/scratch-game.sh): where the
# configuration lives and whether there is a message box are what these cases look at. The game
# runs in $tmp/run from a copy of its own: Allegro keeps its configuration beside the program (an
# allegro.cfg there also takes precedence), so each test gets a private one, and an empty HOME.
# PATH holds no xmessage, so that the library's message box prints to stdout instead of opening a
# window.
mkdir -p "$tmp/run" "$tmp/game" "$tmp/home" "$tmp/bin"
cp "$ORVANE" "$tmp/game/orvane"
ORVANE="$tmp/game/orvane"
config="$tmp/game/allegro.cfg"
unset ALLEGRO
export HOME="$tmp/home"
game_path="$tmp/bin"

game_env=()  # extra environment for the game alone
run_game() {
  (cd "$tmp/run" && exec timeout -k 2 30 env PATH="$game_path" ${game_env[@]+"${game_env[@]}"} "$ORVANE" "$@") \
    >"$tmp/out" 2>"$tmp/err"
  status=$?
}

# Starts the game in the background, waits for its window when it is to be one (a titled, visible
# window: the full-screen picture has no title), and presses Esc until it ends (bounded).
run_game_and_quit() {
  local windowed=0 a
  for a in "$@"; do [ "${a,,}" = --windowed ] && windowed=1; done
  (cd "$tmp/run" && exec timeout -k 2 40 env PATH="$game_path" ${game_env[@]+"${game_env[@]}"} "$ORVANE" "$@") >"$tmp/out" 2>"$tmp/err" &
  gpid=$!
  if [ "$windowed" = 1 ]; then
    for _ in $(seq 150); do
      xdotool search --onlyvisible --name '^Orvane$' >/dev/null 2>&1 && break
      kill -0 "$gpid" 2>/dev/null || break
      sleep 0.1
    done
    xdotool search --onlyvisible --name '^Orvane$' >/dev/null 2>&1 || fail "no window titled Orvane"
  fi
  for _ in $(seq 150); do
    kill -0 "$gpid" 2>/dev/null || break
    xdotool key Escape >/dev/null 2>&1
    sleep 0.2
  done
  wait "$gpid"
  status=$?
  gpid=""
}

expect() {  # expect STATUS TEXT: exit status and stdout byte for byte
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
  printf '%s' "$2" >"$tmp/expected"
  cmp -s "$tmp/expected" "$tmp/out" || {
    echo "--- expected:"; cat -A "$tmp/expected"
    fail "stdout differs"
  }
}

usage_text() {
  printf 'Usage: %s [options] [filename] [more-options]\n  filename: levels will be loaded from this (default levels.txt)\nValid options are:\n  --nosound  - run without sound and music\n  --windowed - run in a window\n' "$ORVANE"
}

one_level() {
  printf '####################\n'
  for _ in $(seq 13); do printf '#..o...........d...#\n'; done
  printf '####################\ne0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d12\n'
}

# Sound of the default ALSA device into the raw file $1, through the player's ~/.asoundrc.
capture_in_home() { capture_config "$tmp/home/.asoundrc" "$1"; }

with_data() { cp "$ORVANE_DAT" "$tmp/run/orvane.dat"; }

# Allegro unloads its ALSA driver module at exit, and libasound with it; the sanitizer then takes
# their still-referenced allocations for leaks. Preloaded, both stay mapped and reachable.
keep_alsa_loaded() {
  local libs=() lib
  lib=$(/sbin/ldconfig -p | awk '/libasound\.so\.2 / && /x86-64/ {print $NF; exit}')
  [ -n "$lib" ] || lib=$(/sbin/ldconfig -p | awk '/libasound\.so\.2 / {print $NF; exit}')
  [ -n "$lib" ] && libs+=("$lib")
  for lib in /usr/lib/*/allegro/*/alleg-alsadigi.so; do [ -e "$lib" ] && libs+=("$lib"); done
  [ ${#libs[@]} -gt 0 ] &&
    game_env=(LD_PRELOAD="${libs[*]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}

init_message=$'Unable to initialise Allegro\nno system driver (no display?)\n'

case "$case_name" in
  # The command line is read before anything but the library is set up, so these need no display:
  # the usage text comes first even though the library itself could not start.
  usage_unknown_option) unset DISPLAY; run_game --sound; expect 1 "$(usage_text)"$'\n' ;;
  usage_lone_dash) unset DISPLAY; run_game -; expect 1 "$(usage_text)"$'\n' ;;
  usage_single_dash_option) unset DISPLAY; run_game -nosound; expect 1 "$(usage_text)"$'\n' ;;
  usage_option_with_suffix) unset DISPLAY; run_game --windowed=1; expect 1 "$(usage_text)"$'\n' ;;
  usage_two_files) unset DISPLAY; run_game a.txt b.txt; expect 1 "$(usage_text)"$'\n' ;;
  usage_two_files_among_options)
    unset DISPLAY; run_game --NOSOUND a.txt --windowed b.txt; expect 1 "$(usage_text)"$'\n' ;;
  usage_bad_option_after_good_ones)
    unset DISPLAY; run_game levels.txt --nosound --Windowed --fast; expect 1 "$(usage_text)"$'\n' ;;

  # Accepted command lines get past parsing and meet the missing display.
  options_any_case_repeated_around_file)
    unset DISPLAY; run_game --NoSound my.txt --WINDOWED --nosound --windowed; expect 1 "$init_message" ;;
  options_only) unset DISPLAY; run_game --windowed --NOSOUND; expect 1 "$init_message" ;;
  no_display) unset DISPLAY; run_game; expect 1 "$init_message" ;;

  # With a display the message box is xmessage; a recording stand-in shows it gets the text as is.
  usage_through_message_box)
    start_x
    printf '#!/bin/sh\nprintf "%%s" "$6" > "%s/box"\n[ "$1 $2 $3 $4 $5" = "-buttons OK:101 -default OK -center" ] || exit 2\nexit 101\n' "$tmp" >"$tmp/bin/xmessage"
    chmod +x "$tmp/bin/xmessage"
    run_game --nosound x.txt -
    expect 1 ""
    usage_text >"$tmp/expected"
    cmp -s "$tmp/expected" "$tmp/box" || fail "the message box got: $(cat -A "$tmp/box" 2>/dev/null)"
    ;;

  no_mouse)
    # Allegro's X11 mouse always installs; a stand-in for install_mouse finds none. There is no
    # data file either: the mouse is looked for first.
    start_x
    : "${NOMOUSE:?}"
    game_env=(LD_PRELOAD="$NOMOUSE" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
    run_game --nosound
    expect 1 $'Sorry, this game requires a mouse.\n'
    ;;
  no_data_file)
    # Reported before the level file is looked at (none exists here).
    start_x; run_game --nosound --windowed; expect 1 $'Unable to load orvane.dat\n' ;;
  damaged_data_file)
    start_x
    head -c 5000 "$ORVANE_DAT" >"$tmp/run/orvane.dat"
    one_level >"$tmp/run/levels.txt"
    # Refused before Allegro's loader can crash on it: the same message, the reason on stderr.
    run_game --nosound --windowed
    expect 1 $'Unable to load orvane.dat\n'
    grep -q '^orvane: orvane.dat: .' "$tmp/err" || fail "no reason on stderr"
    ;;
  no_level_file)
    start_x; with_data; run_game missing.txt --nosound
    expect 1 $'Unable to load any levels from missing.txt\n' ;;
  default_level_file)
    start_x; with_data; run_game --nosound; expect 1 $'Unable to load any levels from levels.txt\n' ;;
  level_file_without_a_complete_level)
    start_x; with_data
    one_level | head -n 15 >"$tmp/run/part.txt"
    run_game --windowed part.txt --nosound
    expect 1 $'Unable to load any levels from part.txt\n' ;;
  graphics_mode_failure)
    # The library's configuration can force a driver; DGA2 is not offered by Xvfb.
    start_x; with_data; one_level >"$tmp/run/levels.txt"
    printf '[graphics]\ngfx_card = DGA2\n' >"$config"
    run_game --nosound
    expect 1 $'Unable to set 640x480x8 graphics mode\nDGA extension is not supported\n' ;;

  # A good start-up plays until Esc and ends with status 0; only a start with sound wanted writes
  # the sound quality into the library's configuration.
  quit_without_sound)
    start_x; with_data; one_level >"$tmp/run/levels.txt"
    run_game_and_quit --NoSound --WINDOWED
    expect 0 ""
    grep -q quality "$config" && fail "--nosound wrote the sound quality"
    ;;
  quit_full_screen)
    start_x; with_data; one_level >"$tmp/run/levels.txt"
    run_game_and_quit --nosound
    expect 0 ""
    ;;
  quit_with_failed_sound)
    # No sound card and no ALSA configuration: the sound driver fails, silently.
    start_x; with_data; one_level >"$tmp/run/levels.txt"
    export ALSA_CONFIG_PATH="$tmp/empty-alsa.conf"; : >"$ALSA_CONFIG_PATH"
    keep_alsa_loaded
    run_game_and_quit --windowed
    expect 0 ""
    grep -q 'quality = 2' "$config" || fail "sound quality not written"
    ;;
  quit_with_sound)
    # Sound into a file through ALSA: the driver starts, the music plays and stops at the quit.
    start_x; with_data; one_level >"$tmp/run/levels.txt"
    capture_in_home "$tmp/out.raw"
    keep_alsa_loaded
    run_game_and_quit --windowed
    expect 0 ""
    grep -q 'quality = 2' "$config" || fail "sound quality not written"
    [ -s "$tmp/out.raw" ] || fail "no audio came out"
    ;;
  quit_with_sound_as_a_player)
    # An installed game: the program's directory is not the player's to write. The sound quality
    # is then kept in memory, and the library tries no write beside the program, not even a
    # failing one; a configuration file of the player's own does receive it.
    start_x; with_data; one_level >"$tmp/run/levels.txt"
    chmod 755 "$tmp" "$tmp/run"
    if [ "$(id -u)" = 0 ]; then
      chown 65534 "$tmp/home"
      player=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
    else
      chmod 555 "$tmp/game"
      player=()
    fi
    capture_in_home "$tmp/home/out.raw"
    keep_alsa_loaded
    # The preloads are for the game, not for strace and setpriv.
    traced_env=("$(command -v env)" ${game_env[@]+"${game_env[@]}"})
    game_env=()
    real_game=$ORVANE
    ORVANE=$(command -v strace)
    for rc in none own; do
      [ "$rc" = own ] && : >"$tmp/home/.allegrorc" && chmod 666 "$tmp/home/.allegrorc"
      rm -f "$tmp/home/out.raw"
      run_game_and_quit -f -s 4096 -o "$tmp/trace" -e trace=%file ${player[@]+"${player[@]}"} "${traced_env[@]}" "$real_game" --windowed
      expect 0 ""
      [ -s "$tmp/home/out.raw" ] || fail "no audio came out: sound was not on"
      outside=$(bash "$(dirname "$0")/../e2e/writes.sh" "$tmp/trace" "$tmp/home")
      [ -z "$outside" ] || fail "wrote outside the player's home ($rc):"$'\n'"$outside"
      [ ! -e "$tmp/game/allegro.cfg" ] || fail "a configuration file appeared beside the program"
    done
    grep -q 'quality = 2' "$tmp/home/.allegrorc" || fail "sound quality not kept in the player's ~/.allegrorc"
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
echo "ok ($case_name)"
