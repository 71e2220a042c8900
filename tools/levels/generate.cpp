// orvane-levels generate: searches for new levels of a requested depth, by building boards at random
// or by changing the levels of a file, and writes those that meet the request as a level file.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "args.h"
#include "bounds.h"
#include "level_pool.h"
#include "levels.h"
#include "rating.h"
#include "rng.h"
#include "solver.h"
#include "tool.h"

// Shown at the head of the full help and after each message from generate_error, so an option
// added to the parser has to be listed here as well as in generate_usage.
static const char generate_synopsis[] =
    "Usage: orvane-levels generate [--min-tiles N] [--max-solutions K] [--count C] [--seed S] [FILE]\n"
    "                              [--attempts A] [--max-random P] [--max-runs R] [--time-limit S]\n"
    "                              [--jobs J] [--max-memory M]\n";

static void generate_usage(FILE *out)
{
  fputs(generate_synopsis, out);
  fputs("  Searches for levels that need at least N tiles (placements and erasures; default 3)\n"
        "  and have at most K distinct smallest solutions (default 2), and writes the first C\n"
        "  found (default 5) to standard output as a level file. Without FILE each attempt is\n"
        "  a board built at random; with FILE it is one of FILE's levels changed in a few\n"
        "  places (cells moved, set or cleared, a count changed). Every level written is\n"
        "  clean under check (so solvable in principle and unsolved as loaded), proven\n"
        "  solvable within its stock, and solved by at most P percent of 2000 random\n"
        "  placements as rate counts them (default 0.5).\n"
        "  --attempts A    boards to try at most (default 200)\n"
        "  --max-runs R    give up on a board whose proof takes more than R runs (default\n"
        "                  100000; deep levels need millions) and on boards needing more\n"
        "                  than N + 2 tiles\n"
        "  --time-limit S  stop after S seconds (default 300): boards being tried then stop\n"
        "                  within their search or random placements and are not written\n"
        "  --seed S        the same seed gives the same levels, whatever J, unless the time\n"
        "                  limit cuts the search short (default 1); attempt i (from 0) draws\n"
        "                  from SplitMix64 started at S + i\n"
        "  --jobs J        boards tried at once (default: one per core)\n"
        "  --max-memory M  the memory all searches at once may take for their tables, as\n"
        "                  bytes or with K, M or G (default: half of the machine's memory, or\n"
        "                  of a lower limit set on the process); a board whose proof reaches\n"
        "                  it is given up on, and FILE is read up to 1/32 of it\n"
        "  A board already written or one of FILE's own levels is not written again.\n"
        "  Standard error gets one line per level written (its attempt, where it came from,\n"
        "  tiles, smallest solutions, runs and random share) and a summary.\n"
        "  Exit status: 0 when C levels were found, 1 when fewer, 2 for a bad command line, a\n"
        "  FILE without levels, or one larger than the memory bound lets it read.\n",
        out);
}

namespace {

// The defaults here are what a run uses when an option is absent, and generate_usage repeats them
// as text, so the two have to change together.
struct REQUEST {
  int min_tiles = 3;
  int max_solutions = 2;
  int count = 5;
  int attempts = 200;
  double max_random = 0.5;  // percent
  long max_runs = 100000;
  double time_limit = 300;
  uint64_t seed = 1;
};

// One board's slot in a batch. generate_command fills level and from before the threads start, and
// try_attempt fills the rest. A rejected board can leave solve or random_solved unset, so read
// them only when kept is true.
struct ATTEMPT {
  LEVEL level;
  int from;  // the level of FILE it changes, 0 for a board built at random
  bool kept;
  SOLVE_RESULT solve;
  int random_solved;
};

// With the default minimum of 3 the solver is asked for solutions of up to 5 tiles.
constexpr int EXTRA_TILES = 2;  // beyond the requested minimum, the deepest proof tried

// The border is left out: x runs from 1 to BOARD_W - 2 and y from 1 to BOARD_H - 2. x is drawn
// before y, and swapping the draws would change the boards that a given seed produces.
int interior_cell(RNG *rng)
{
  int x = 1 + int(rng_below(rng, BOARD_W - 2)), y = 1 + int(rng_below(rng, BOARD_H - 2));
  return x + BOARD_W * y;
}

// An empty interior cell, or -1 after many misses.
int empty_cell(const LEVEL &l, RNG *rng)
{
  // The limit keeps a full board from looping forever. Each miss uses up two draws, so what
  // follows in the attempt's random sequence depends on how crowded the board is.
  for (int tries = 0; tries < 500; tries++) {
    int c = interior_cell(rng);
    if (l.grid[c] == CELL_EMPTY) return c;
  }
  return -1;
}

// Places between lo and hi copies, both included: for 6 and 30 it draws 0 to 24 and adds 6. Only
// empty cells are used, so nothing placed earlier is overwritten, and a crowded board may get
// fewer copies than drawn.
void put_some(LEVEL *l, RNG *rng, int code, int lo, int hi)
{
  int n = lo + int(rng_below(rng, uint64_t(hi - lo + 1)));
  for (int i = 0; i < n; i++) {
    int c = empty_cell(*l, rng);
    if (c >= 0) l->grid[c] = static_cast<unsigned char>(code);
  }
}

// A board of walls, obstacles, balls and as many holes as balls or fewer, with a stock that
// offers a little more than a few tiles.
void random_board(LEVEL *l, RNG *rng)
{
  memset(l->grid, CELL_EMPTY, sizeof l->grid);
  for (int i = 0; i < BOARD_CELLS; i++) {
    int x = i % BOARD_W, y = i / BOARD_W;
    // The wall frame stays whole from here on, because put_some and mutate pick interior cells
    // only.
    if (x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1) l->grid[i] = CELL_WALL;
  }
  // One to three balls, each with its own direction drawn. Adding 0 to 3 to CELL_BALL_LEFT relies
  // on the four moving ball codes being consecutive.
  int balls = 1 + int(rng_below(rng, 3));
  for (int b = 0; b < balls; b++) put_some(l, rng, CELL_BALL_LEFT + int(rng_below(rng, 4)), 1, 1);
  put_some(l, rng, CELL_HOLE, 1, balls);
  put_some(l, rng, CELL_WALL, 6, 30);
  put_some(l, rng, CELL_BRICK, 0, 4);
  put_some(l, rng, CELL_DEFLECT_UP_RIGHT, 0, 4);
  put_some(l, rng, CELL_DEFLECT_DOWN_RIGHT, 0, 4);
  put_some(l, rng, CELL_BOMB, 0, 3);
  put_some(l, rng, CELL_RAMP, 0, 3);
  put_some(l, rng, CELL_PIT, 0, 4);
  memset(l->tile_count, 0, sizeof l->tile_count);
  // These codes serve directly as indices into tile_count, so each must be below TILE_KINDS.
  static const int kinds[] = {CELL_EMPTY, CELL_WALL, CELL_BRICK, CELL_DEFLECT_UP_RIGHT, CELL_DEFLECT_DOWN_RIGHT,
                              CELL_BOMB, CELL_RAMP, CELL_PIT};
  // Three to eight pieces, drawn with repetition: one kind may be picked several times and others
  // left at zero.
  int pieces = 3 + int(rng_below(rng, 6));
  for (int p = 0; p < pieces; p++) l->tile_count[kinds[rng_below(rng, sizeof kinds / sizeof kinds[0])]]++;
}

// A few changes to a level: a cell moved, set to another tile or cleared, or a count changed.
void mutate(LEVEL *l, RNG *rng)
{
  static const int codes[] = {CELL_EMPTY, CELL_WALL, CELL_BRICK, CELL_DEFLECT_UP_RIGHT, CELL_DEFLECT_DOWN_RIGHT,
                              CELL_BOMB, CELL_RAMP, CELL_PIT};
  // One to four changes are drawn, but one that picks an unsuitable cell or count does nothing, so
  // the level can come out as it went in. The comparison with the sources in generate_command
  // drops such a copy.
  int changes = 1 + int(rng_below(rng, 4));
  for (int k = 0; k < changes; k++) {
    switch (rng_below(rng, 4)) {
    case 0: {  // move something to an empty cell
      // Both cells are drawn before either is tested. They can't coincide when the move happens,
      // since the source must be occupied and the target empty.
      int from = interior_cell(rng), to = empty_cell(*l, rng);
      if (to >= 0 && l->grid[from] != CELL_EMPTY) {
        l->grid[to] = l->grid[from];
        l->grid[from] = CELL_EMPTY;
      }
      break;
    }
    case 1: {  // set a cell that holds no ball or hole to another tile, or clear it
      int c = interior_cell(rng);
      // The comparison relies on the ball and hole codes not being below CELL_HOLE. The 8 must
      // match the length of codes, and the draw may return the tile already there.
      if (l->grid[c] < CELL_HOLE) l->grid[c] = static_cast<unsigned char>(codes[rng_below(rng, 8)]);
      break;
    }
    case 2: {  // turn a ball
      int c = interior_cell(rng);
      if (l->grid[c] >= CELL_BALL_LEFT && l->grid[c] <= CELL_BALL_DOWN)
        l->grid[c] = static_cast<unsigned char>(CELL_BALL_LEFT + rng_below(rng, 4));
      break;
    }
    default: {  // one more or one less of a kind in stock (any stock, the extremes of an int too)
      int kind = codes[rng_below(rng, 8)];
      // Widened first, so that adding to the largest int does not overflow. A result outside 0 to
      // 9 is dropped: a stock of 9 can't rise, 10 can fall to 9, and 12 stays at 12 because both
      // 11 and 13 are refused.
      long long n = (long long)l->tile_count[kind] + (rng_below(rng, 2) ? 1 : -1);
      if (n >= 0 && n <= 9) l->tile_count[kind] = int(n);
      break;
    }
    }
  }
}

// Writes the grid row by row, then one line of tile characters with their counts. try_attempt
// checks this same text and generate_command prints it, so the check covers what ends up in the
// output.
std::string level_file_text(const LEVEL &l)
{
  std::string s;
  for (int y = 0; y < BOARD_H; y++) {
    for (int x = 0; x < BOARD_W; x++) s += level_cell_char(l.grid[x + BOARD_W * y]);
    s += '\n';
  }
  for (int k = 0; k < TILE_KINDS; k++) {
    if (k) s += ' ';
    s += level_cell_char(k);
    s += ' ' + std::to_string(l.tile_count[k]);
  }
  return s + "\n";
}

// Tries one board before the deadline: kept when check has nothing to say, and it meets the
// request.
void try_attempt(ATTEMPT *a, const REQUEST &q, std::chrono::steady_clock::time_point deadline)
{
  // Set first, so that each early return below leaves the board rejected.
  a->kept = false;
  double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  // The text check comes before the proof, so a board with anything to report never reaches the
  // solver. A board whose turn comes after the deadline is dropped here too.
  if (left <= 0 || check_text(level_file_text(a->level)) != 0) return;
  // The solver gets only the seconds left at the start of this attempt, not the whole time limit.
  a->solve = solve_level(&a->level, q.min_tiles + EXTRA_TILES, left, nullptr, q.max_runs);
  const SOLVE_RESULT &r = a->solve;
  // A result marked cut_runs is refused even when a solution was found, as its tile and solution
  // counts are not to be relied on as proven.
  if (r.status != SOLVE_FOUND || r.cut_runs || r.tiles < q.min_tiles || r.n_solutions > q.max_solutions) return;
  a->random_solved = random_placement_count(&a->level, 1, RANDOM_TRIALS_DEFAULT, RANDOM_SEED_DEFAULT, deadline);
  // A negative count means no usable result and rejects the board. Both sides are scaled to avoid
  // a division: with 0.5 percent of 2000 trials the right side is 1000, so up to 10 random solves
  // pass and 11 do not.
  a->kept = a->random_solved >= 0 && 100.0 * a->random_solved <= q.max_random * RANDOM_TRIALS_DEFAULT;
}

}  // namespace

static int generate_error(const std::string &message)
{
  fprintf(stderr, "orvane-levels generate: %s\n", message.c_str());
  fputs(generate_synopsis, stderr);
  return 2;
}

int generate_command(int argc, char **argv)
{
  REQUEST q;
  const char *file = nullptr;
  long jobs = default_jobs();
  for (int i = 0; i < argc; i++) {
    const char *a = argv[i];
    if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
      generate_usage(stdout);
      return 0;
    }
    // Null when the option is the last argument; the branches test for that before parsing.
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    long v = 0;
    double d = 0;
    bool bad = false;
    // This option gets the index itself to move past its value, so its branch skips the increment
    // at the end of the loop body.
    if (memory_option("generate", argc, argv, &i, &bad)) {
      if (bad) return 2;
      continue;
    } else if (!strcmp(a, "--min-tiles")) {
      if (!value || !parse_long(value, 1, 20, &v)) return generate_error("--min-tiles needs a number from 1 to 20");
      q.min_tiles = int(v);
    } else if (!strcmp(a, "--max-solutions")) {
      if (!value || !parse_long(value, 1, 1000000, &v))
        return generate_error("--max-solutions needs a number from 1 to 1000000");
      q.max_solutions = int(v);
    } else if (!strcmp(a, "--count")) {
      if (!value || !parse_long(value, 1, 10000, &v)) return generate_error("--count needs a number from 1 to 10000");
      q.count = int(v);
    } else if (!strcmp(a, "--attempts")) {
      if (!value || !parse_long(value, 1, 10000000, &v))
        return generate_error("--attempts needs a number from 1 to 10000000");
      q.attempts = int(v);
    } else if (!strcmp(a, "--max-runs")) {
      if (!value || !parse_long(value, 1, LONG_MAX, &v)) return generate_error("--max-runs needs a number from 1");
      q.max_runs = v;
    } else if (!strcmp(a, "--max-random")) {
      if (!value || !parse_number(value, 0, 100, &d))
        return generate_error("--max-random needs a percentage from 0 to 100");
      q.max_random = d;
    } else if (!strcmp(a, "--time-limit")) {
      if (!value || !parse_seconds(value, &q.time_limit))
        return generate_error("--time-limit needs a number of seconds above 0");
    } else if (!strcmp(a, "--seed")) {
      if (!value || !parse_u64(value, &q.seed)) return generate_error("--seed needs a whole number from 0");
    } else if (!strcmp(a, "--jobs")) {
      if (!value || !parse_long(value, 1, 1024, &jobs)) return generate_error("--jobs needs a number from 1 to 1024");
    } else if (a[0] == '-' && a[1]) {
      // A lone "-" has no second character, so it is not refused here and is taken as a file name.
      return generate_error("unknown option '" + std::string(a) + "'");
    } else if (file) {
      return generate_error("one level file only, not also '" + std::string(a) + "'");
    } else {
      file = a;
      continue;
    }
    // Steps over the option's value; the loop's own increment then steps over the option.
    i++;
  }

  std::vector<LEVEL> sources;
  if (file) {
    int n = 0;
    bool cut = false;
    LEVEL *first = load_level_file(file, &n, &cut);
    if (cut) {
      say_level_file_cut("generate", file);
      unload_levels(first);
      return 2;
    }
    if (!first) {
      fprintf(stderr, "orvane-levels generate: no level could be loaded from %s (orvane-levels check tells why)\n",
              file);
      return 2;
    }
    // Copied by value so the loaded list can be released. The copies keep next and prev pointers
    // into that released list, which must not be followed.
    for (LEVEL *l = first; l; l = l->next) sources.push_back(*l);
    unload_levels(first);
  }

  auto start = std::chrono::steady_clock::now();
  auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(q.time_limit));
  int written = 0, tried = 0;
  std::vector<LEVEL> kept_levels;
  // Attempts in batches, each batch's boards at once; the levels come out in the order of their
  // attempts, so that the output does not depend on the threads.
  const int batch = int(std::max(1L, jobs)) * 4;
  auto seconds_so_far = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  bool out_of_time = false;
  for (int first = 0; first < q.attempts && written < q.count; first += batch) {
    if (seconds_so_far() > q.time_limit) {
      out_of_time = true;
      break;
    }
    // The last batch may be short: 200 attempts with 16 jobs run as 64, 64, 64 and 8.
    int n = std::min(batch, q.attempts - first);
    std::vector<ATTEMPT> attempts(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
      ATTEMPT &a = attempts[size_t(i)];
      // Each attempt has its own generator, seeded from its number alone, so its board does not
      // depend on the batch size or on earlier attempts.
      RNG rng{q.seed + uint64_t(first + i)};
      if (sources.empty()) {
        a.from = 0;
        random_board(&a.level, &rng);
      } else {
        // Counted from 1, because 0 marks a random board; hence the subtraction when indexing
        // sources.
        a.from = 1 + int(rng_below(&rng, sources.size()));
        a.level = sources[size_t(a.from - 1)];
        mutate(&a.level, &rng);
      }
      // Clears the links that a copied source brings along, or that a random board never set.
      a.level.next = a.level.prev = nullptr;
    }
    // Each call writes only its own slot and just reads the request and deadline, so the boards
    // need no lock.
    for_each_level(
        n, int(jobs), [&](int i, SOLVER_THREADS *) { try_attempt(&attempts[size_t(i)], q, deadline); }, [](int) {});
    // Stops at the requested count, leaving later boards of the batch unreported and out of tried,
    // so the number of jobs does not show in the summary's attempt count.
    for (int i = 0; i < n && written < q.count; i++) {
      tried++;
      const ATTEMPT &a = attempts[size_t(i)];
      if (!a.kept) continue;
      // A board already written, or one of FILE's own levels, is no new level.
      bool copy = false;
      // The stock counts as well as the interior: the same board with a different stock is a new
      // level. Levels accepted earlier in this batch are already in kept_levels, so twins within a
      // batch are caught.
      for (const LEVEL &w : kept_levels) copy |= interior_difference(&w, &a.level) == 0 && !memcmp(w.tile_count, a.level.tile_count, sizeof w.tile_count);
      for (const LEVEL &src : sources) copy |= interior_difference(&src, &a.level) == 0 && !memcmp(src.tile_count, a.level.tile_count, sizeof src.tile_count);
      if (copy) continue;
      kept_levels.push_back(a.level);
      written++;
      fputs(level_file_text(a.level).c_str(), stdout);
      fputs("\n", stdout);
      std::string origin = a.from ? "level " + std::to_string(a.from) + " of " + file + " changed" : "a random board";
      // The attempt is reported from 1 while seeds count from 0: attempt 7 under seed 1 used seed
      // 7, so --seed 7 --attempts 1 builds the same board again.
      fprintf(stderr, "generate: level %d from attempt %d (%s): tiles %d, solutions %ld, runs %ld, random %d/%d\n",
              written, first + i + 1, origin.c_str(), a.solve.tiles, a.solve.n_solutions, a.solve.runs,
              a.random_solved, RANDOM_TRIALS_DEFAULT);
    }
  }
  fprintf(stderr, "generate: %d of %d levels found in %d attempts, %.1f s%s\n", written, q.count, tried,
          seconds_so_far(), out_of_time ? " (time limit reached)" : "");
  // Output is buffered, so a write error may only show at this flush; it gives status 1 even when
  // enough levels were found.
  if (fflush(stdout) != 0) return 1;
  return written == q.count ? 0 : 1;
}
