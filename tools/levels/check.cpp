// orvane-levels check: reads a level file as the game does and says what it stops at, changes or ignores.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bounds.h"
#include "levels.h"
#include "solver.h"
#include "tool.h"

// Loads a level file through the game's own reader and turns its report, together with tests on
// each loaded level, into messages with a line and column. diagnostics runs the whole path:
// read_levels gives the levels and a LEVEL_REPORT, check_level adds findings for each level,
// stop_message words the place where loading ended, and the findings are sorted by position.
// check_command prints them for a file and check_text counts them for a text in memory. This table
// is indexed by tile kind, so its order must follow the kinds' codes.
static const char *const kind_names[TILE_KINDS] = {
  "eraser '.'", "wall '#'", "brick '%'", "deflector '/'", "deflector '\\'", "bomb '*'", "ramp '^'",
  "pit 'x'", "hole 'o'", "ball 'l'", "ball 'r'", "ball 'u'", "ball 'd'"};

// One finding. It owns its text and a copy of its position, so it stays valid after the levels are
// unloaded.
struct DIAGNOSTIC {
  LEVEL_POS where;
  int level;  // 1-based
  std::string message;
};

// The attribute lets the compiler check the arguments against the format, as it does for printf.
static std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static std::string format(const char *fmt, ...)
{
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  // Longer messages are cut to 511 characters; the result is always terminated.
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// A byte as the message shows it: itself when printable, else its value.
static std::string shown_char(int c)
{
  // The blank is left out of the printable range on purpose: it is shown as the byte 0x20, which
  // is easier to see than a quoted space.
  if (c > ' ' && c < 127) return format("'%c'", c);
  return format("the byte 0x%02x", c & 0xff);
}

static std::string stop_message(const LEVEL_REPORT &r)
{
  std::string what;
  // The report counts from 0 and messages count from 1.
  int row = r.index + 1;
  // The index names a kind only when loading stopped in the counts. For a row it can go up to 14,
  // past the end of the 13 names, so the table must not be read then.
  const char *kind = r.part == LEVEL_PART_COUNT ? kind_names[r.index] : "";
  switch (r.stop) {
  case LEVEL_STOP_END: return "";
  case LEVEL_STOP_NO_MEMORY: what = "out of memory"; break;
  case LEVEL_STOP_ROW_MISSING: what = format("the file ends before row %d of 15", row); break;
  case LEVEL_STOP_ROW_SHORT:
    what = format("row %d has %d %s, a row needs 20", row, r.length, r.length == 1 ? "character" : "characters");
    break;
  case LEVEL_STOP_UPPER_CASE:
    what = format("row %d holds the upper-case %s; cell letters are lower case", row,
                  shown_char(r.character).c_str());
    break;
  case LEVEL_STOP_BAD_CHARACTER:
    what = format("row %d holds %s, which is no cell character", row, shown_char(r.character).c_str());
    break;
  case LEVEL_STOP_COUNT_MISSING:
    what = format("the file ends before the count of the %s (count %d of 13)", kind, r.index + 1);
    break;
  case LEVEL_STOP_COUNT_MALFORMED:
    // The temporary string from shown_char lives until the whole call to format is done, so its
    // c_str() may be passed here.
    what = format("the count of the %s has %s where its number should be", kind,
                  r.character == EOF ? "nothing" : shown_char(r.character).c_str());
    break;
  }
  // Stopping in the first row means that no part of a new level had been accepted, so the message
  // does not speak of a level being ignored.
  if (r.part == LEVEL_PART_ROW && r.index == 0)
    return what + "; loading stops here and the rest of the file is ignored";
  return what + "; loading stops here: this level and the rest of the file are ignored";
}

// Everything worth saying about one loaded level.
static void check_level(LEVEL *level, const LEVEL_INFO &info, int number, std::vector<DIAGNOSTIC> *out)
{
  auto say = [&](LEVEL_POS where, std::string message) { out->push_back({where, number, std::move(message)}); };

  for (int y = 0; y < BOARD_H; y++) {
    // The very first row of the file has nothing before it to be joined to.
    if (info.row_joined[y] && (y > 0 || number > 1))
      say(info.row[y], format("row %d follows the word before it with no blank between "
                              "(a run of more than 20 characters is cut into rows)", y + 1));
    for (int x = 0; x < BOARD_W; x++) {
      bool border = x == 0 || x == BOARD_W - 1 || y == 0 || y == BOARD_H - 1;
      // raw holds what the file said, while level->grid holds what was loaded. A changed border
      // cell can be seen only in raw.
      int code = info.raw[x + BOARD_W * y];
      if (!border || code == CELL_WALL) continue;
      // A row is an unbroken run of characters, so cell x stands x columns after the start of its
      // row.
      LEVEL_POS at = {info.row[y].line, info.row[y].column + x};
      // The ball codes are the last of the kinds, so one comparison covers all four directions.
      // Other tiles have no phrase here and are shown by their character below.
      const char *what = code == CELL_HOLE ? "a hole" : code >= CELL_BALL_LEFT ? "a ball" : nullptr;
      if (what)
        say(at, format("%s on the border at %d,%d becomes a wall", what, x, y));
      else
        say(at, format("'%c' on the border at %d,%d becomes a wall", level_cell_char(code), x, y));
    }
  }

  bool any_stock = false;
  for (int k = 0; k < TILE_KINDS; k++) {
    int n = level->tile_count[k];
    if (n != 0) any_stock = true;
    // The reader takes one character as a label before each number. If the label was forgotten,
    // the number's own first character is taken instead: "12" would give the label '1' and the
    // count 2.
    int label = info.label[k];
    if ((label >= '0' && label <= '9') || label == '+' || label == '-')
      say(info.count[k], format("the count of the %s is read as %d after the label %s: "
                                "was its label left out?", kind_names[k], n, shown_char(label).c_str()));
    // Tested before the sign, so that a clamped count gets one message and not two.
    if (info.count_clamped[k])
      say(info.number[k], format("the count of the %s is too large and is read as %d", kind_names[k], n));
    else if (n < 0)
      say(info.number[k], format("the count of the %s is negative (%d): that stock never runs out",
                                 kind_names[k], n));
  }

  int holes = 0, balls = 0, ball_stock = 0;
  bool endless_balls = false;
  for (int i = 0; i < BOARD_CELLS; i++) {
    // These are counted in the loaded grid, so holes and balls on the border, already turned into
    // walls, do not count.
    if (level->grid[i] == CELL_HOLE) holes++;
    if (level->grid[i] >= CELL_BALL_LEFT && level->grid[i] <= CELL_BALL_DOWN) balls++;
  }
  for (int k = CELL_BALL_LEFT; k <= CELL_BALL_DOWN; k++) {
    // A negative count is a stock that never runs out. It sets a flag and is kept out of the sum,
    // where it would lower the number of balls.
    if (level->tile_count[k] < 0) endless_balls = true;
    // More balls than cells changes nothing, and a huge count must not overflow the sum.
    else ball_stock = (int)std::min<long long>((long long)ball_stock + level->tile_count[k], BOARD_CELLS);
  }
  // Findings about the level as a whole have no cell of their own and are placed at the start of
  // its first row.
  LEVEL_POS start = info.row[0];
  if (!any_stock)
    say(start, "every count is 0: nothing can be placed or erased");
  // At most one of these verdicts is given, and the order matters: without a hole the number of
  // balls is irrelevant. With 3 holes, 1 ball on the board and 1 in stock, 3 > 2 reports it as
  // unsolvable. An endless ball stock rules out both shortage verdicts.
  if (holes == 0)
    say(start, "no hole: any run with a ball is solved at once");
  else if (balls == 0 && ball_stock == 0 && !endless_balls)
    say(start, "no ball on the board and none in stock: it cannot be solved");
  else if (!endless_balls && holes > balls + ball_stock)
    say(start, format("%d holes but only %d %s, stock included: it cannot be solved", holes,
                      balls + ball_stock, balls + ball_stock == 1 ? "ball" : "balls"));
  else if (balls > 0) {
    // The run is made only when a hole and a ball are on the board and the supply of balls has not
    // already ruled out a solution.
    RUN_RESULT r = run_grid(level->grid);
    if (r.outcome == RUN_SOLVED)
      say(start, format("solved as loaded, at tick %d, without any tile", r.tick));
  }
}

// Everything check says about an open level file, in file order; *cut, once the file is read:
// the memory bound stopped the reading.
static std::vector<DIAGNOSTIC> diagnostics(FILE *f, const bool *cut, int *count)
{
  LEVEL_REPORT report;
  // Reading is what sets *cut, through the stream, so the flag means something only after this
  // call.
  LEVEL *first = read_levels(f, count, &report);
  std::vector<DIAGNOSTIC> out;
  int number = 1;
  // report.levels runs parallel to the list: level number 1 has its details at index 0, and both
  // advance together.
  for (LEVEL *level = first; level; level = level->next, number++)
    check_level(level, report.levels[number - 1], number, &out);
  // The cut is tested first because the loader sees it as an ordinary end of file. Its stop reason
  // would then blame the file, for instance for a missing row, when it was the bound that ended
  // the reading.
  if (*cut)
    out.push_back({report.where, report.level + 1,
                   "reading stops here at the memory bound (" + memory_text(memory_bound()) +
                       ", --max-memory sets it): the rest of the file is not checked"});
  else if (report.stop != LEVEL_STOP_END)
    out.push_back({report.where, report.level + 1, stop_message(report)});
  else if (*count == 0)
    out.push_back({report.where, 1, "the file ends before any level begins: there is nothing to load"});
  // Findings were added level by level and test by test, not by position. The stable sort keeps
  // that order for those sharing a position, such as several notes at the start of a first row.
  std::stable_sort(out.begin(), out.end(), [](const DIAGNOSTIC &a, const DIAGNOSTIC &b) {
    return a.where.line != b.where.line ? a.where.line < b.where.line : a.where.column < b.where.column;
  });
  unload_levels(first);
  return out;
}

static const char check_synopsis[] = "Usage: orvane-levels check FILE [--max-memory M]\n";

int check_command(int argc, char **argv)
{
  const char *file = nullptr;
  for (int i = 0; i < argc; i++) {
    bool bad = false;
    // Help ends the command at once with status 0, so later arguments are not looked at, though a
    // mistake before it has already returned 2.
    if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
      fputs(check_synopsis, stdout);
      puts("  Reads FILE as the game does. Prints 'levels: N', then one line\n"
           "  FILE:LINE:COLUMN: level K: message for each place where loading stops, the game\n"
           "  changes what the file says, the file is ignored, or a level cannot be played.\n"
           "  FILE is read once, as a stream: a pipe (/dev/stdin) reads as well as a file, and\n"
           "  reading goes no further than the game's loader does.\n"
           "  --max-memory M  the memory the command may take, as bytes or with K, M or G\n"
           "                  (default: half of the machine's memory, or of a lower limit set\n"
           "                  on the process); the file is read up to 1/32 of it, and a longer\n"
           "                  file is reported where reading stopped\n"
           "  Exit status: 0 all sound, 1 warnings, 2 no level loads, the memory bound stopped\n"
           "  the reading, or a bad command line.");
      return 0;
    }
    // memory_option moves i past the value and has already said what was wrong when bad is set.
    // The file is opened only after this loop, so the option works before or after FILE.
    if (memory_option("check", argc, argv, &i, &bad)) {
      if (bad) return 2;
    } else if (argv[i][0] == '-' && argv[i][1]) {
      fprintf(stderr, "orvane-levels check: unknown option '%s'\n", argv[i]);
      fputs(check_synopsis, stderr);
      return 2;
    } else if (file) {
      fprintf(stderr, "orvane-levels check: one level file only, not also '%s'\n", argv[i]);
      fputs(check_synopsis, stderr);
      return 2;
    } else {
      file = argv[i];
    }
  }
  if (!file) {
    fputs(check_synopsis, stderr);
    return 2;
  }
  // The stream keeps the address of cut and writes to it while reading, so it must outlive f.
  bool cut = false;
  FILE *f = open_level_file(file, &cut);
  if (!f) {
    // The count line is printed on stdout even when the file cannot be opened or read, so the
    // output begins the same way in those cases too.
    printf("levels: 0\n");
    fprintf(stderr, "orvane-levels check: cannot open %s: %s\n", file, strerror(errno));
    return 2;
  }
  int count = 0;
  std::vector<DIAGNOSTIC> out = diagnostics(f, &cut, &count);
  // To the loader a read error looks like the end of the file. It is tested before anything is
  // printed, and the findings are dropped, since they would describe a file that was only partly
  // read.
  if (ferror(f)) {
    // Kept because fclose and printf may change errno before strerror needs it.
    int e = errno;
    fclose(f);
    printf("levels: 0\n");
    fprintf(stderr, "orvane-levels check: cannot read %s: %s\n", file, strerror(e));
    return 2;
  }
  fclose(f);

  printf("levels: %d\n", count);
  for (const DIAGNOSTIC &d : out)
    printf("%s:%d:%d: level %d: %s\n", file, d.where.line, d.where.column, d.level, d.message.c_str());
  // A cut file gives 2 even when levels were loaded, because the rest went unchecked. Otherwise
  // one finding or more gives 1, and none gives 0.
  if (count == 0 || cut) return 2;
  return out.empty() ? 0 : 1;
}

// Runs the same tests on a text in memory: the number of findings, or -1 when the stream cannot be
// made or no level loads, so 0 means levels without findings.
int check_text(const std::string &text)
{
  // The cast only satisfies fmemopen's signature: with mode "r" the text is not written to. The
  // stream reads the string in place, and is closed before returning.
  FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (!f) return -1;
  int count = 0;
  // No bounded stream is involved here, so nothing can cut the reading short and the flag stays
  // false.
  const bool cut = false;
  std::vector<DIAGNOSTIC> out = diagnostics(f, &cut, &count);
  fclose(f);
  return count == 0 ? -1 : int(out.size());
}
