#!/usr/bin/env bash
# The music module loads and plays in an independent player (openmpt123) without a complaint.
set -euo pipefail
render=$1 dat=$2
command -v openmpt123 >/dev/null || { echo "openmpt123 is not installed"; exit 77; }
. "$(dirname "$0")/../../scripts/scratch-game.sh"
tmp=$(scratch_dir openmpt)
trap 'rm -rf "$tmp"' EXIT
"$render" "$dat" "$tmp" 1 >/dev/null
cd "$tmp"

complain() { echo "$1"; echo "$2"; exit 1; }
info=$(openmpt123 --info music.it 2>&1) || complain "openmpt123 --info failed:" "$info"
grep -qiE 'warn|error' <<<"$info" && complain "openmpt123 --info complained:" "$info"
grep -q '^Type\.*: it ' <<<"$info" || complain "not read as an IT module:" "$info"

# Both players agree on the song's length: at least a minute before it repeats.
duration=$(sed -n 's/^Duration\.*: *//p' <<<"$info")
seconds=$(awk -F: '{ print ($1 * 60 + $2) }' <<<"$duration")
awk -v s="$seconds" 'BEGIN { exit !(s >= 60) }' || complain "song lasts $duration" "$info"

out=$(openmpt123 --render --force -q --samplerate 8000 --no-float music.it 2>&1) || complain "openmpt123 --render failed:" "$out"
grep -qiE 'warn|error' <<<"$out" && complain "openmpt123 --render complained:" "$out"
bytes=$(stat -c %s music.it.wav)
# 8000 frames of 4 bytes a second, the whole song.
awk -v b="$bytes" -v s="$seconds" 'BEGIN { exit !(b >= 0.95 * s * 32000) }' || complain "rendered only $bytes bytes" ""
echo "openmpt123: $duration, rendered cleanly"
