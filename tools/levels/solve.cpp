// orvane-levels solve: the fewest tiles that solve each level, as arguments for run.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "args.h"
#include "bounds.h"
#include "level_pool.h"
#include "levels.h"
#include "solver.h"
#include "tool.h"

static void solve_usage(FILE *out)
{
  fputs("Usage: orvane-levels solve FILE [--level N] [--max-tiles M] [--time-limit S] [--jobs J]\n"
        "                          [--max-memory M]\n"
        "  Finds a smallest set of placements and erasures within each level's stock that\n"
        "  solves it (every level, or level N), printed as --place X,Y,K arguments for run.\n"
        "  --max-tiles M   look no further than M tiles (default: the whole stock)\n"
        "  --time-limit S  give up on a level after S seconds (default 60)\n"
        "  --jobs J        threads in all, levels solved at once and helpers within a\n"
        "                  level's search (default: one per core); the answers are the same\n"
        "  --max-memory M  the memory all searches at once may take for their tables, as\n"
        "                  bytes or with K, M or G (default: half of the machine's memory, or\n"
        "                  of a lower limit set on the process); a search that reaches it\n"
        "                  stops as at its time limit, and FILE is read up to 1/32 of it\n"
        "  Exit status: 0 when every level is solved and proven smallest, 1 when one is not\n"
        "  (no solution, or a search stopped at its time limit or the memory bound), 2 for a\n"
        "  bad command line or a file without levels, or larger than the bound lets it read.\n",
        out);
}

// Only exactly 1 takes the singular, so a count of 0 reads "0 levels".
static const char *plural(long n, const char *one, const char *many)
{
  return n == 1 ? one : many;
}

// What stopped a search short.
static std::string stop_text(const SOLVE_RESULT &r)
{
  // Two texts cover every stop: a limit other than memory is reported as time. The bound is
  // printed because the user can raise it with --max-memory.
  if (r.limit == SOLVE_LIMIT_MEMORY) return "stopped at the memory bound (" + memory_text(memory_bound()) + ")";
  return "ran out of time";
}

// Prints one level's outcome; true when a solution was found and counted.
static bool report(int number, const SOLVE_RESULT &r, int max_tiles, LEVEL *level)
{
  // Built before the status is looked at because two branches print it: a finished search, and one
  // stopped while still counting. Both print r.solution in the form that run takes back as
  // arguments.
  std::string args = clicks_as_arguments(edit_clicks(level, r.solution));
  if (r.status == SOLVE_FOUND && r.tiles == 0) {
    printf("level %d: solved as loaded at tick %d, no tile needed\n", number, r.tick);
    return true;
  }
  // Two lines: the first gives one solution to replay, the second how many share its size and what
  // the search cost.
  if (r.status == SOLVE_FOUND) {
    printf("level %d: %d %s, solved at tick %d: %s\n", number, r.tiles, plural(r.tiles, "tile", "tiles"),
           r.tick, args.c_str());
    printf("level %d: %ld smallest %s (%ld runs, %.2f s)\n", number, r.n_solutions,
           plural(r.n_solutions, "solution", "solutions"), r.runs, r.seconds);
  } else if (r.status == SOLVE_NONE) {
    // A max_tiles below 0 means no --max-tiles was given, so the stock was the only bound and the
    // message must not name a number.
    if (max_tiles >= 0)
      printf("level %d: no solution with at most %d %s (%ld runs, %.2f s)\n", number, max_tiles,
             plural(max_tiles, "tile", "tiles"), r.runs, r.seconds);
    else
      printf("level %d: no solution within the stock (%ld runs, %.2f s)\n", number, r.runs, r.seconds);
  } else if (!r.solution.empty()) {
    // Neither found nor none: the search was stopped. A solution in hand means the stop came
    // during the counting, so n_solutions is only a lower figure, and the level still returns
    // false below.
    printf("level %d: %d %s, solved at tick %d: %s\n", number, r.tiles, plural(r.tiles, "tile", "tiles"),
           r.tick, args.c_str());
    printf("level %d: %s after %.2f s counting the smallest solutions (%ld so far, %ld runs)\n", number,
           stop_text(r).c_str(), r.seconds, r.n_solutions, r.runs);
  } else {
    // Stopped with nothing found. What can still be said is the size ruled out: proven_tiles of 4
    // prints "no solution with fewer than 4 tiles".
    printf("level %d: %s after %.2f s: no solution with fewer than %d %s (%ld runs)\n", number, stop_text(r).c_str(),
           r.seconds, r.proven_tiles, plural(r.proven_tiles, "tile", "tiles"), r.runs);
  }
  // A run cut at the tick limit was never decided, so a smaller solution may hide behind it.
  if (r.cut_runs)
    printf("level %d: %ld %s stopped after %d ticks and counted as unsolved\n", number, r.cut_runs,
           plural(r.cut_runs, "run was", "runs were"), RUN_TICK_LIMIT);
  // Hence a solution found with runs cut is printed but not counted as solved, which makes the
  // exit status 1.
  return r.status == SOLVE_FOUND && r.cut_runs == 0;
}

int solve_command(int argc, char **argv)
{
  const char *file = nullptr;
  // 0 for only stands for every level and -1 for max_tiles for the whole stock; the options cannot
  // give either value, as their ranges start at 1 and 0.
  long only = 0, max_tiles = -1, jobs = default_jobs();
  double time_limit = 60;
  for (int i = 0; i < argc; i++) {
    const char *a = argv[i];
    if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
      solve_usage(stdout);
      return 0;
    }
    bool has_value = i + 1 < argc;
    bool bad = false;
    // Takes i by address because the option's value is stepped over too; bad tells a refused value
    // from an accepted one.
    if (memory_option("solve", argc, argv, &i, &bad)) {
      if (bad) return 2;
    } else if (!strcmp(a, "--level")) {
      // has_value is tested first, so argv is not read past its end, and ++i keeps the value from
      // being taken for the file name.
      if (!has_value || !parse_long(argv[++i], 1, INT_MAX, &only)) {
        fprintf(stderr, "orvane-levels solve: --level needs a level number from 1\n");
        return 2;
      }
    } else if (!strcmp(a, "--max-tiles")) {
      // An edit costs at most two tiles, an eraser for what lies on the cell and the new tile, so
      // twice the cells bounds any set.
      if (!has_value || !parse_long(argv[++i], 0, 2 * BOARD_CELLS, &max_tiles)) {
        fprintf(stderr, "orvane-levels solve: --max-tiles needs a number from 0 to %d\n", 2 * BOARD_CELLS);
        return 2;
      }
    } else if (!strcmp(a, "--time-limit")) {
      if (!has_value || !parse_seconds(argv[++i], &time_limit)) {
        fprintf(stderr, "orvane-levels solve: --time-limit needs a number of seconds above 0\n");
        return 2;
      }
    } else if (!strcmp(a, "--jobs")) {
      if (!has_value || !parse_long(argv[++i], 1, 1024, &jobs)) {
        fprintf(stderr, "orvane-levels solve: --jobs needs a number from 1 to 1024\n");
        return 2;
      }
    } else if (a[0] == '-' && a[1]) {
      // A lone "-" has nothing after the dash and falls through to be taken as the file name.
      fprintf(stderr, "orvane-levels solve: unknown option '%s'\n", a);
      solve_usage(stderr);
      return 2;
    } else if (!file) {
      file = a;
    } else {
      fprintf(stderr, "orvane-levels solve: more than one file given ('%s')\n", a);
      return 2;
    }
  }
  if (!file) {
    solve_usage(stderr);
    return 2;
  }
  int count = 0;
  bool cut = false;
  LEVEL *first = load_level_file(file, &count, &cut);
  // Tested before the null check so that a file over the memory bound gets its own message, not
  // the one that sends the user to check.
  if (cut) {
    say_level_file_cut("solve", file);
    unload_levels(first);
    return 2;
  }
  if (!first) {
    fprintf(stderr, "orvane-levels solve: no level could be loaded from %s "
                    "(orvane-levels check tells why)\n", file);
    return 2;
  }
  if (only > count) {
    fprintf(stderr, "orvane-levels solve: %s has %d %s, no level %ld\n", file, count,
            plural(count, "level", "levels"), only);
    unload_levels(first);
    return 2;
  }
  // Wall time for the whole command: the levels' own seconds overlap when several are solved at
  // once and would add up to more.
  auto start = std::chrono::steady_clock::now();
  std::vector<LEVEL *> picked;
  std::vector<int> numbers;
  int number = 1;
  // Numbers follow the place in the file, not in picked: with --level 3, picked holds one level
  // and numbers holds 3.
  for (LEVEL *level = first; level; level = level->next, number++)
    if (!only || number == only) {
      picked.push_back(level);
      numbers.push_back(number);
    }
  // Sized in full before any search starts, so each one writes its own element and the vector
  // never moves under the threads.
  std::vector<SOLVE_RESULT> results(picked.size());
  int solved = 0, tried = int(picked.size());
  for_each_level(
      tried, int(jobs),
      [&](int i, SOLVER_THREADS *threads) { results[i] = solve_level(picked[i], int(max_tiles), time_limit, threads); },
      [&](int i) {
        // Adds to solved without a lock, so these calls must come one at a time, each after its
        // level's result is stored.
        if (report(numbers[i], results[i], int(max_tiles), picked[i])) solved++;
        // Stdout to a pipe or file is buffered in blocks; without the flush a finished level would
        // not show while later ones are searched.
        fflush(stdout);
      });
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (tried > 1) printf("solved %d of %d levels in %.2f s\n", solved, tried, seconds);
  // Only now, since picked points into this list and report reads the level to turn edits into
  // clicks.
  unload_levels(first);
  return solved == tried ? 0 : 1;
}
