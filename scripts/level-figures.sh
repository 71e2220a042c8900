#!/usr/bin/env bash
# The level set's figures (a benchmark, not a test): rates the set and holds every level after the
# lessons to what a set of puzzles should meet, printing each figure with "ok" or "FAILS".
#   scripts/level-figures.sh [FILE [SOLUTIONS [NOTES]]]     (default: the shipped set)
# The lessons are the levels before the first one the designer's notes name. Slack is counted in
# full, a level alone again where the whole file's searches met the memory bound together. RATE=FILE
# reads a rate output made before instead of rating again (RECOUNT=1 still counts such slack
# again); BUILD=DIR uses a built tree; JOBS=N threads.
# Exit status 0 when every figure is met.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file=${1:-$root/assets/levels.txt}
solutions=${2:-$root/tests/levels-tools/solutions.txt}
notes=${3:-$root/assets/levels-notes.txt}
. "$root/scripts/scratch-game.sh"
build=$(built_tree "$root")
tmp=$(scratch_dir figures)
trap 'rm -rf "$tmp"' EXIT
if [ -n "${RATE:-}" ]; then cp "$RATE" "$tmp/rate"
else
  # Slack counted in full: a count cut short is no figure.
  "$build/orvane-levels" rate "$file" --slack-runs 0 --jobs "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >"$tmp/rate"
fi
# A slack cut short while the other levels' searches shared the memory bound: counted again alone.
cut_short=
[ -n "${RATE:-}" ] && [ -z "${RECOUNT:-}" ] || cut_short=$(sed -n 's/^level \([0-9]*\):.*, slack [0-9]*+,.*/\1/p' "$tmp/rate")
for n in $cut_short; do
  slack=$("$build/orvane-levels" rate "$file" --level "$n" --trials 0 --slack-runs 0 \
          --jobs "${JOBS:-$(nproc 2>/dev/null || echo 2)}" | sed -n 's/^level [0-9]*:.*, slack \([0-9]*+\{0,1\}\),.*/\1/p')
  sed -i "s/^\(level $n:.*, slack \)[0-9]*+,/\1$slack,/" "$tmp/rate"
done
# The first named level: a line of the notes "NN  Name  idea" after the heading "The levels".
first=$(awk '/^The levels/ {on = 1} on && /^ ?[0-9]+  +[A-Z]/ {print $1; exit}' "$notes")
[ -n "$first" ] || { echo "level-figures: $notes names no level" >&2; exit 2; }

awk -v first="$first" -v sol="$solutions" -v lv="$file" '
function split_ideas(s, out,   n, i, a) { delete out; n = split(s, a, "+"); for (i = 1; i <= n; i++) out[a[i]] = 1 }
function say(ok, text) { printf "%-5s %s\n", ok ? "ok" : "FAILS", text; if (!ok) bad++ }
BEGIN {
  # Stored solutions: the kinds each one puts down (the eraser is ".").
  while ((getline line < sol) > 0) {
    if (line !~ /^[0-9]/) continue
    split(line, f, " "); n = f[1]
    rest = line; gsub("\047", "", rest)
    while (match(rest, /--place [0-9]+,[0-9]+,./)) {
      used[n] = used[n] substr(rest, RSTART + RLENGTH - 1, 1)
      rest = substr(rest, RSTART + RLENGTH)
    }
  }
  # The stock of each level, and the kinds on its board and in its stock.
  count = 0; row = 0
  while ((getline line < lv) > 0) {
    if (line ~ /^\. -?[0-9]/) {
      count++; m = split(line, c, " "); stock[count] = ""
      for (i = 1; i < m; i += 2) if (c[i + 1] + 0 != 0) stock[count] = stock[count] c[i]
      kinds[count] = board_kinds; board_kinds = ""
      for (i = 1; i < m; i += 2) if (c[i + 1] + 0 != 0 && c[i] != "." && index(kinds[count], c[i]) == 0) kinds[count] = kinds[count] c[i]
    } else if (length(line) == 20) {
      for (i = 2; i < 20; i++) {
        ch = substr(line, i, 1)
        if (ch ~ /[lrud]/) ch = "r"
        if (ch != "." && index(board_kinds, ch) == 0) board_kinds = board_kinds ch
      }
    }
  }
}
/^level [0-9]+:/ {
  n = $2 + 0; last = n
  line = $0
  match(line, /tiles [0-9]+\+?/); tiles[n] = substr(line, RSTART + 6, RLENGTH - 6)
  match(line, /solutions [0-9]+\+?/); nsol[n] = substr(line, RSTART + 10, RLENGTH - 10)
  match(line, /random [0-9]+/); random[n] = substr(line, RSTART + 7, RLENGTH - 7)
  match(line, /\([0-9]+ cells\)/); near[n] = substr(line, RSTART + 1, RLENGTH - 8)
  match(line, /length [0-9.]+ s/); len[n] = substr(line, RSTART + 7, RLENGTH - 9)
  match(line, /slack [0-9]+\+?/); slack[n] = substr(line, RSTART + 6, RLENGTH - 6)
  match(line, /follow (yes|no)/); follow[n] = substr(line, RSTART + 7, RLENGTH - 7)
  match(line, /ideas [a-z+-]+/); ideas[n] = substr(line, RSTART + 6, RLENGTH - 6)
  match(line, /heart [a-z+-]+/); heart[n] = substr(line, RSTART + 6, RLENGTH - 6)
}
/^like [0-9]+:.*re-skin/ { split($2, a, ":"); reskin[a[1] + 0] = $0 }
/^ideas: / { names = $0 }
END {
  post = last - first + 1; tail = last - 19 < first ? first : last - 19
  printf "%d levels: %d lessons, %d after them (levels %d-%d); the last 20 from level %d\n", last, first - 1, post, first, last, tail
  # Follow.
  yes = ""; ny = 0; late = ""
  for (n = first; n <= last; n++) if (follow[n] == "yes") { ny++; yes = yes " " n; if (n >= tail) late = late " " n }
  say(ny <= int(post / 4), sprintf("follow solves %d after the lessons (at most %d as breathers):%s", ny, int(post / 4), yes))
  say(late == "", "follow solves none of the last 20" (late == "" ? "" : ":" late))
  # Slack.
  s = ""; for (n = tail; n <= last; n++) if (slack[n] ~ /\+/ || slack[n] + 0 > 3) s = s " " n "(" slack[n] ")"
  say(s == "", "slack at most 3 and known in the last 20" (s == "" ? "" : ":" s))
  # Ideas: each level its own set, and no re-skin.
  s = ""
  for (n = first; n <= last; n++) for (m = 1; m < n; m++) if (ideas[m] == ideas[n]) s = s " " m "=" n
  say(s == "", "every level after the lessons has ideas of its own" (s == "" ? "" : "; the same:" s))
  s = ""; for (n = first; n <= last; n++) if (n in reskin) s = s " " n
  say(s == "", "no re-skin after the lessons" (s == "" ? "" : ":" s))
  s = ""; for (n = first; n <= last; n++) if (ideas[n] == "none") s = s " " n
  say(s == "", "every level after the lessons uses an idea" (s == "" ? "" : "; none in:" s))
  # Every idea the heart of a level.
  sub(/^ideas: /, "", names); k = split(names, parts, ", ")
  s = ""
  for (i = 1; i <= k; i++) {
    split(parts[i], w, " "); idea = w[1]; found = 0
    for (n = first; n <= last; n++) { split_ideas(heart[n], h); if (idea in h) found = 1 }
    if (!found) s = s " " idea
  }
  say(s == "", "every idea is the heart of a level after the lessons" (s == "" ? "" : "; not:" s))
  # Decoys.
  s = ""
  for (n = first; n <= last; n++) {
    d = 0; st = stock[n]
    for (i = 1; i <= length(st); i++) if (index(used[n], substr(st, i, 1)) == 0) d++
    if (d < 1 || d > 2) s = s " " n "(" d ")"
  }
  say(s == "", "every stock holds 1 or 2 kinds the smallest solution leaves" (s == "" ? "" : ":" s))
  # Length.
  s = ""; longest = 0
  for (n = 1; n <= last; n++) { if (len[n] + 0 > longest) longest = len[n] + 0; if (len[n] + 0 > 12) s = s " " n }
  say(s == "", sprintf("solved runs at most 12 s (longest %.2f s)%s", longest, s == "" ? "" : ":" s))
  # Tiles.
  s = ""; for (n = first; n <= last; n++) if (tiles[n] + 0 < 2) s = s " " n
  say(s == "", "every level after the lessons needs 2 tiles or more" (s == "" ? "" : ":" s))
  m = 0; for (n = 21; n <= last; n++) t[++m] = tiles[n] + 0
  for (i = 2; i <= m; i++) { v = t[i]; for (j = i - 1; j >= 1 && t[j] > v; j--) t[j + 1] = t[j]; t[j + 1] = v }
  med = m % 2 ? t[(m + 1) / 2] : (t[m / 2] + t[m / 2 + 1]) / 2
  say(med >= 5, "median tiles from level 21 on: " med " (at least 5)")
  big = 0; for (n = 1; n <= last; n++) if (tiles[n] + 0 >= 7) big++
  say(big >= 5, "levels needing 7 tiles or more: " big " (at least 5)")
  s = ""; for (n = first; n <= last; n++) if (nsol[n] ~ /\+/ || nsol[n] + 0 > 2) s = s " " n
  say(s == "", "at most 2 smallest solutions after the lessons" (s == "" ? "" : ":" s))
  s = ""; for (n = first; n <= last; n++) if (random[n] + 0 > 0) s = s " " n
  say(s == "", "no random solve after the lessons" (s == "" ? "" : ":" s))
  s = ""; for (n = first; n <= last; n++) if (near[n] + 0 < 20) s = s " " n "(" near[n] ")"
  say(s == "", "20 cells or more from every other level after the lessons" (s == "" ? "" : ":" s))
  # The finale.
  split_ideas(ideas[last], h); ni = 0; for (i in h) ni++
  say(length(kinds[last]) >= 6 && ni >= 3, sprintf("the finale: %d kinds of tile (%s), %d ideas (%s)", length(kinds[last]), kinds[last], ni, ideas[last]))
  exit bad > 0
}' "$tmp/rate"
