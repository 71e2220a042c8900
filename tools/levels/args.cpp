// Command-line values of the orvane-levels subcommands.
#include "args.h"
#include "solver.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// Turns command-line text into checked values, and those into an opened level and a play state
// with its placements made. The number readers clear errno, convert, and store the result only
// when the whole text was used and lies in range, so *out keeps its old value on failure. They
// only return false; the functions that are given the command's name say why on stderr.
// parse_level_args gathers the file, level number and places that open_level and make_placements
// take.
bool parse_long(const char *s, long lo, long hi, long *out)
{
  char *end;
  errno = 0;
  long v = strtol(s, &end, 10);
  if (errno || end == s || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_u64(const char *s, uint64_t *out)
{
  // This also refuses an empty text and leading blanks, so the test below needs no check that a
  // digit was read.
  if (!isdigit(static_cast<unsigned char>(*s))) return false;  // strtoull takes "-1" silently
  char *end;
  errno = 0;
  unsigned long long v = strtoull(s, &end, 10);
  if (errno || *end) return false;
  *out = v;
  return true;
}

bool parse_seconds(const char *s, double *out)
{
  char *end;
  errno = 0;
  double v = strtod(s, &end);
  // Written as !(v > 0) because a NaN, which strtod accepts, fails every comparison and would pass
  // v <= 0.
  if (errno || end == s || *end || !(v > 0) || v > 1e6) return false;
  *out = v;
  return true;
}

bool parse_number(const char *s, double lo, double hi, double *out)
{
  char *end;
  errno = 0;
  double v = strtod(s, &end);
  // The range is tested in the positive and then negated, so that a NaN is refused too.
  if (errno || end == s || *end || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

int default_jobs()
{
  // The library returns 0 when it cannot tell the number of cores; one thread is used then.
  unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}

// Splits at the first two commas: "3,4,#" gives xs "3", ys "4" and the single character '#'.
// *place is filled only once everything has passed, and its text points at the argument itself,
// which must outlive it.
bool parse_place(const char *text, PLACE_ARG *place)
{
  const char *c1 = strchr(text, ',');
  if (!c1) return false;
  const char *c2 = strchr(c1 + 1, ',');
  if (!c2) return false;
  std::string xs(text, c1 - text), ys(c1 + 1, c2 - c1 - 1);
  long x, y;
  if (xs.empty() || ys.empty() || !parse_long(xs.c_str(), INT_MIN, INT_MAX, &x) ||
      !parse_long(ys.c_str(), INT_MIN, INT_MAX, &y))
    return false;
  // Exactly one character must follow the second comma: "3,4," and "3,4,##" are refused. The order
  // matters, since c2[2] may be read only when c2[1] is not the end of the string.
  if (c2[1] == '\0' || c2[2] != '\0') return false;
  int kind = level_cell_code(static_cast<unsigned char>(c2[1]));
  if (kind < 0 || kind >= TILE_KINDS) return false;
  place->text = text;
  place->x = static_cast<int>(x);
  place->y = static_cast<int>(y);
  place->kind = kind;
  return true;
}

int usage_error(const char *command, const char *usage, const char *fmt, const char *arg)
{
  fprintf(stderr, "orvane-levels %s: ", command);
  // fmt goes through printf with arg as its only value, so it needs exactly one %s, and a literal
  // percent sign must be doubled.
  fprintf(stderr, fmt, arg);
  fputc('\n', stderr);
  fputs(usage, stderr);
  return 2;
}

bool parse_level_args(const char *command, const char *usage, int argc, char **argv, LEVEL_ARGS *args,
                      OWN_OPTION own, void *context, int *status)
{
  *status = 2;
  for (int i = 0; i < argc; i++) {
    const char *a = argv[i];
    bool has_value = i + 1 < argc;
    if (!strcmp(a, "--level")) {
      long n;
      if (!has_value) return usage_error(command, usage, "%s needs a level number", a), false;
      // The value is taken whatever it looks like, so "--level -3" parses here and is refused by
      // open_level once the number of levels is known.
      if (!parse_long(argv[++i], INT_MIN, INT_MAX, &n))
        return usage_error(command, usage, "--level needs a whole number, not '%s'", argv[i]), false;
      args->level = static_cast<int>(n);
    } else if (!strcmp(a, "--place")) {
      if (!has_value) return usage_error(command, usage, "%s needs X,Y,K", a), false;
      PLACE_ARG p;
      if (!parse_place(argv[++i], &p))
        return usage_error(command, usage, "--place needs X,Y,K with K one of . # %% / \\ * ^ x o l r u d, not '%s'",
                           argv[i]),
               false;
      args->places.push_back(p);
    } else if (a[0] == '-' && a[1] != '\0') {
      OPTION_RESULT r = own(context, argc, argv, &i);
      if (r == OPTION_UNKNOWN) return usage_error(command, usage, "unknown option '%s'", a), false;
      if (r == OPTION_REFUSED) return false;
      // The only way out with status 0; the other failures keep the 2 set at the top.
      if (r == OPTION_END) return *status = 0, false;
    } else if (args->file) {
      return usage_error(command, usage, "one level file only, not also '%s'", a), false;
    } else {
      args->file = a;
    }
  }
  if (!args->file) return usage_error(command, usage, "%s", "no level file given"), false;
  return true;
}

LEVEL *open_level(const char *command, const char *file, int number, LEVEL **levels, int *n_levels)
{
  *levels = load_levels(file, n_levels);
  if (!*levels) {
    fprintf(stderr, "orvane-levels %s: unable to load any levels from %s\n", command, file);
    return nullptr;
  }
  if (number < 1 || number > *n_levels) {
    fprintf(stderr, "orvane-levels %s: %s has %d level%s; there is no level %d\n", command, file, *n_levels,
            *n_levels == 1 ? "" : "s", number);
    // The list is freed and *levels cleared here, so the caller has nothing to unload after a
    // NULL.
    unload_levels(*levels);
    *levels = nullptr;
    return nullptr;
  }
  LEVEL *level = *levels;
  // Levels count from 1: for level 3 the loop follows two links.
  for (int n = 1; n < number; n++) level = level->next;
  return level;
}

static const char *refusal(EDIT_RESULT r)
{
  // EDIT_NO_STOCK is not named here because make_placements words it itself, with the tile's
  // character.
  switch (r) {
  case EDIT_NO_TILE: return "no tile selected";
  case EDIT_BORDER: return "not an interior cell (1 <= X <= 18, 1 <= Y <= 13)";
  case EDIT_OCCUPIED: return "the cell is not empty";
  case EDIT_NOTHING_TO_ERASE: return "nothing to erase there (the cell is empty or a hole)";
  default: return "refused";
  }
}

bool make_placements(const char *command, PLAY_STATE *ps, const std::vector<PLACE_ARG> &places)
{
  std::vector<CLICK> clicks;
  // The clicks keep the order of places, so the index play_clicks reports in refused also finds
  // the argument to quote.
  for (const PLACE_ARG &p : places) clicks.push_back({p.x, p.y, p.kind});
  size_t refused = 0;
  EDIT_RESULT r = play_clicks(ps, clicks, &refused);
  if (r == EDIT_DONE) return true;
  const PLACE_ARG &p = places[refused];
  if (r == EDIT_NO_STOCK)
    fprintf(stderr, "orvane-levels %s: --place %s refused: the stock of '%c' is empty\n", command, p.text,
            level_cell_char(p.kind));
  else
    fprintf(stderr, "orvane-levels %s: --place %s refused: %s\n", command, p.text, refusal(r));
  return false;
}
