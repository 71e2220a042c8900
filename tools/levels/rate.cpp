// orvane-levels rate: how deep each level is, how chance fares on it, how far it lies from the rest.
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
#include "measures.h"
#include "rating.h"
#include "solver.h"
#include "tool.h"

// Measures levels of a file and prints one line for each, then comparisons and a summary.
// rate_command parses the options, loads the levels and finds the nearest boards, then
// for_each_level fills one RATED slot per level on worker threads while rating_line prints
// finished slots in order. What compares solutions with each other, the like lines and the
// summary, waits until the pool has ended. The solver's result steers the rest: slack, ideas and
// shape are worked out only for status SOLVE_FOUND, so the printing code tests that status before
// it uses them.
static const char rate_synopsis[] =
    "Usage: orvane-levels rate FILE [--level N] [--trials T] [--seed S] [--max-tiles M]\n"
    "                          [--time-limit S] [--jobs J] [--slack-cap C] [--slack-runs R]\n"
    "                          [--follow-runs F] [--max-memory M]\n";

static void rate_usage(FILE *out)
{
  // Both texts go through fputs, not printf, because the help holds bare '%' signs, as in '(P%)'
  // and '0.5%'. The synopsis is kept apart so that rate_error can print it without the long help.
  fputs(rate_synopsis, out);
  fputs("  Rates every level of FILE, or level N: one line per level, then a summary.\n"
        "  --trials T      random placements per level (default 2000, 0 to 1000000)\n"
        "  --seed S        seed of the random placements (default 1)\n"
        "  --max-tiles M   prove no further than M tiles (default: the whole stock)\n"
        "  --time-limit S  stop proving a level after S seconds (default 600)\n"
        "  --jobs J        threads in all, levels rated at once and helpers within a\n"
        "                  level's search (default: one per core)\n"
        "  --slack-cap C   count slack up to C (default 50, 1 to 1000000)\n"
        "  --slack-runs R  boards the slack count may run for a level (default 4000000,\n"
        "                  0: no limit)\n"
        "  --follow-runs F boards the follower may run (default 2000, 1 to 100000000)\n"
        "  --max-memory M  the memory all searches at once may take for their tables, as\n"
        "                  bytes or with K, M or G (default: half of the machine's memory, or\n"
        "                  of a lower limit set on the process); a search that reaches it\n"
        "                  stops as at its time limit, not proven, and FILE is read up to 1/32\n"
        "                  of it\n"
        "  Each line reads\n"
        "    level N: tiles T, solutions K, runs R, random W/T (P%), nearest L (D cells),\n"
        "             length S s, slack N, follow yes|no (F runs), ideas I (heart H)\n"
        "  tiles      the fewest tiles (placements and erasures) that solve it; 'T+' when the\n"
        "             search stopped at --max-tiles, --time-limit or the memory bound before\n"
        "             finding one: then at least T are needed, not proven beyond; 'none' when no\n"
        "             set within the stock solves it; 0 when it is solved as loaded\n"
        "  solutions  the distinct smallest solutions (sets of edits); 'K+' when the time ran\n"
        "             out while counting them\n"
        "  runs       boards the solver ran to prove it\n"
        "  random     of T random placements, W solved it: each trial takes the whole stock,\n"
        "             eraser included, in random order, puts each piece on a cell drawn\n"
        "             uniformly from the cells where the editor accepts it at that moment\n"
        "             (skipped where there is none; a stock that never runs out gives 3 pieces,\n"
        "             a stock above the 234 interior cells gives 234),\n"
        "             and runs the board as run does. The numbers are SplitMix64's, trial t of\n"
        "             level N started at S + N * 2^32 + t, so a seed gives the same shares on\n"
        "             every machine, for one level as for the whole file\n"
        "  nearest    the other level of the file with the fewest interior cells (18 x 13)\n"
        "             differing from this one as loaded, and that number of cells\n"
        "  length     the earliest solved smallest solution's run: the tick it is solved at,\n"
        "             in seconds at the normal speed of 50 ticks a second ('-': no solution)\n"
        "  slack      the distinct sets of edits of one tile more than the fewest that solve\n"
        "             it and hold no smallest solution (a set holds one when it makes each of\n"
        "             its edits, an erasure also when it then puts a tile on the erased cell):\n"
        "             other ways to solve it with one tile to spare, not a smallest solution\n"
        "             plus a tile. Counted up to C; 'N+' when the count stopped after R runs\n"
        "             or at the memory bound\n"
        "  follow     whether a player who follows the run solves it, and the boards it ran:\n"
        "             from the level as loaded, run the board and watch the cells balls stand\n"
        "             on (after each move; a ball in the air: the cell it flies from) until\n"
        "             the first ball is lost other than into a hole, or else to the run's end\n"
        "             (solved, failed, repeating, or fewer balls than holes). Then try every\n"
        "             single click the editor accepts with a kind in stock (eraser included)\n"
        "             on or beside (the eight around) those cells, on every board kept, cells\n"
        "             row by row and kinds in stock order; anywhere when no ball was seen.\n"
        "             Boards made before are not run again; a click whose run looks the same\n"
        "             as one already seen this round is dropped. Keep the 3 runs that got\n"
        "             furthest (more holes filled, then more cells crossed before it went\n"
        "             wrong, then that later; ties: the earlier tried) and go on from them,\n"
        "             until a board solves it, none is left, or F boards have run\n"
        "  ideas      what the run of the solution shown (the earliest solved) uses, read\n"
        "             from the board tick by tick ('none' for nothing below; '-': no\n"
        "             solution), joined by '+':\n"
        "               shared      a deflector that one ball left turned is used by another\n"
        "               wall-turn   a ball on a deflector leaves it other than one turn would\n"
        "                           send it: a wall or brick in the way, and it turned again\n"
        "               chain       a bomb set off by the blast of another\n"
        "               blast-open  a blast breaks a wall or brick where a ball stands later\n"
        "               blast-ball  a blast destroys a ball, rolling or stuck\n"
        "               brick-open  a ball breaks a brick, and with a wall there it fails\n"
        "               brick-bounce  a ball breaks a brick, and with floor there it fails\n"
        "               jump        a ball is launched over a cell it could not roll over\n"
        "               throw-back  a ball in the air meets a wall ahead and comes back\n"
        "               pit         a ball falls into a pit\n"
        "               erase       the solution erases a cell\n"
        "               meet        two balls are lost together, in one cell or side by side\n"
        "               timing      with one of its balls kept off the board for the first\n"
        "                           cycle and put back, the run fails\n"
        "             heart: those of them that every smallest solution uses (the ones the\n"
        "             slack count found; the solution shown alone past 16 of them)\n"
        "  After the lines, for each level: like N: level L (distance D), the other level\n"
        "  whose solution is most alike: 2 for each idea only one has, 1 for each tile of a\n"
        "  kind only one takes (the two deflectors as one), 1 for each ball or hole more,\n"
        "  1 for every 4 cycles (of 16 ticks) longer, at most 4. At distance 2 or less it\n"
        "  is called a re-skin.\n"
        "  The summary gives the spread of the tiles, the levels with more than two smallest\n"
        "  solutions, those that random placement solves in more than 0.5% or 0.1% of the\n"
        "  trials, those within 20 cells of another level, the longest run and those over 12\n"
        "  seconds, the spread of the slack, naming the levels with more than 3, the levels\n"
        "  the follower solves, how many levels use each idea and have it at heart, the\n"
        "  pairs of levels with the same ideas, and the re-skins.\n"
        "  Exit status: 0 when every level rated is proven and solvable, 1 otherwise (a time\n"
        "  limit or the memory bound included), 2 for a bad command line, a file without\n"
        "  levels, or one larger than the memory bound lets it read.\n",
        out);
}

namespace {

// Everything measured for one level. The slot at index i belongs to the level numbers[i], which is
// not level i + 1 when --level picks one. The nearest fields are filled before the workers start,
// the like fields after they end, and the others by the one worker that rates the level.
struct RATED {
  SOLVE_RESULT solve;
  int random_solved;
  int nearest;        // level number, 0 for none
  int nearest_cells;
  SLACK_RESULT slack;
  FOLLOW_RESULT follow;
  // Bit sets with bit 1 << IDEA_... for each idea; heart is always a subset of ideas. Both stay 0
  // for a level without a proven solution.
  unsigned ideas, heart;  // of the solver's solution; those every smallest solution has
  // Filled only when the solve status is SOLVE_FOUND; comparing it for another level would give a
  // meaningless distance.
  SHAPE shape;
  int like;               // the level nearest by shape_distance, 0 for none
  int like_distance;
};

// The most smallest solutions whose ideas make up a level's heart.
constexpr size_t HEART_SOLUTIONS = 16;

// The stop that left a search unproven, for its line.
std::string unproven_why(const SOLVE_RESULT &r, int max_tiles)
{
  // SOLVE_TIME_OUT covers both the time limit and the memory bound, and the result's limit field
  // tells them apart. Any other status is put down to --max-tiles, so call this only for a search
  // that is not proven.
  if (r.status == SOLVE_TIME_OUT) return r.limit == SOLVE_LIMIT_MEMORY ? "memory bound" : "time limit";
  return "--max-tiles " + std::to_string(max_tiles);
}

// Whether the search settled the level, with or without a solution. SOLVE_NONE settles it only
// when no --max-tiles was given (max_tiles is negative): under a cap it says just that nothing up
// to that many tiles works.
bool proven(const SOLVE_RESULT &r, int max_tiles)
{
  if (r.status == SOLVE_FOUND) return true;
  return r.status == SOLVE_NONE && max_tiles < 0;
}

// Builds the level's whole line as one string, without a newline, from a slot that its worker has
// finished. It must not read the like fields, which are filled only after all these lines are out.
std::string rating_line(int number, const RATED &d, int trials, int max_tiles)
{
  const SOLVE_RESULT &r = d.solve;
  std::string s = "level " + std::to_string(number) + ": tiles ";
  // A search can run out of time after finding a solution, while still counting the others: the
  // status is then not SOLVE_FOUND but the solution is there. The status is tested as well because
  // a level solved as loaded needs no edits.
  bool found = !r.solution.empty() || (r.status == SOLVE_FOUND);
  // The order of these cases matters. The last one has only a lower bound to show: SOLVE_NONE
  // under --max-tiles 6 prints '7+ (not proven: --max-tiles 6)', while a search stopped by the
  // clock prints its proven_tiles, say '4+ (not proven: time limit)'.
  if (r.status == SOLVE_FOUND) s += std::to_string(r.tiles);
  else if (r.status == SOLVE_NONE && max_tiles < 0) s += "none";
  else if (found) s += std::to_string(r.tiles);
  else s += std::to_string(r.status == SOLVE_NONE ? max_tiles + 1 : r.proven_tiles) + "+ (not proven: " +
            unproven_why(r, max_tiles) + ")";
  s += ", solutions " + std::to_string(found ? r.n_solutions : 0);
  // Here the smallest tile count is known but the count of solutions was cut short, so it is a
  // lower bound: '3+' means at least three.
  if (found && r.status == SOLVE_TIME_OUT) s += "+ (not proven: " + unproven_why(r, max_tiles) + ")";
  s += ", runs " + std::to_string(r.runs);
  if (r.cut_runs) s += " (" + std::to_string(r.cut_runs) + " cut at the tick limit: not proven)";
  char random[64];
  // With --trials 0 the share prints as 0.00% instead of dividing by zero. 100.0 makes the
  // division a floating-point one: 7 of 2000 gives 0.35%.
  snprintf(random, sizeof random, ", random %d/%d (%.2f%%)", d.random_solved, trials,
           trials ? 100.0 * d.random_solved / trials : 0.0);
  s += random;
  if (d.nearest) s += ", nearest " + std::to_string(d.nearest) + " (" + std::to_string(d.nearest_cells) + (d.nearest_cells == 1 ? " cell)" : " cells)");
  else s += ", nearest none";
  // Stricter than 'found' above: a search that timed out while counting shows its tiles, yet gets
  // '-' for length, slack and ideas, because those were never worked out for it.
  if (r.status == SOLVE_FOUND) {
    char length[48];
    // The tick is turned into seconds at 50 ticks a second, so a run solved at tick 312 prints
    // 6.24 s.
    snprintf(length, sizeof length, ", length %.2f s", run_seconds(r.tick));
    s += length;
    s += ", slack " + std::to_string(d.slack.count) + (d.slack.complete ? "" : "+");
  } else {
    s += ", length -, slack -";
  }
  // The follower runs for every level, whatever the solver found, so this part has no '-' form.
  s += std::string(", follow ") + (d.follow.solved ? "yes" : "no") + " (" + std::to_string(d.follow.runs) +
       (d.follow.runs == 1 ? " run)" : " runs)");
  if (r.status == SOLVE_FOUND) s += ", ideas " + ideas_text(d.ideas) + " (heart " + ideas_text(d.heart) + ")";
  else s += ", ideas -";
  return s;
}

// " (level 3)", " (levels 3, 7)", or nothing for none: which levels a figure counts.
std::string which(const std::vector<int> &levels)
{
  if (levels.empty()) return "";
  std::string s = levels.size() == 1 ? " (level " : " (levels ";
  for (size_t i = 0; i < levels.size(); i++) s += (i ? ", " : "") + std::to_string(levels[i]);
  return s + ")";
}

// Takes its own copy, since sorting must not disturb the caller's order. An even count averages
// the two middle values: 3, 5, 8, 10 gives (5 + 8) / 2.0 = 6.5, and the 2.0 keeps the half. An
// empty list gives 0.
double median(std::vector<int> v)
{
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// What the run lengths and the slack come to over the levels with a solution.
void print_measures_summary(const std::vector<int> &numbers, const std::vector<RATED> &rated)
{
  // An index into numbers and rated, not a level number; -1 until a level with a solution is seen.
  int longest = -1;
  std::vector<int> over_12, slack_more, slack_open;
  int slack_0 = 0, slack_few = 0;
  for (size_t i = 0; i < numbers.size(); i++) {
    const SOLVE_RESULT &r = rated[i].solve;
    if (r.status != SOLVE_FOUND) continue;
    // The strict comparison keeps the earlier level when two runs are equally long.
    if (longest < 0 || r.tick > rated[longest].solve.tick) longest = int(i);
    // 12 seconds are 600 ticks: a run solved at tick 600 is not counted, one at 601 is.
    if (r.tick > 12 * TICKS_PER_SECOND) over_12.push_back(numbers[i]);
    const SLACK_RESULT &k = rated[i].slack;
    // The count is tested before its completeness because it can only grow: 4 found so far is
    // already more than 3, even if the count was stopped. At 3 or fewer, a stopped count decides
    // nothing.
    if (k.count > 3) slack_more.push_back(numbers[i]);
    else if (!k.complete) slack_open.push_back(numbers[i]);  // at most 3 so far: not known yet
    else if (k.count == 0) slack_0++;
    else slack_few++;
  }
  // No level with a solution means no length and no slack to report, so both lines are left out.
  if (longest >= 0) {
    printf("length: longest %.2f s (level %d), over 12 s in %zu%s\n", run_seconds(rated[longest].solve.tick),
           numbers[longest], over_12.size(), which(over_12).c_str());
    printf("slack: 0 in %d, 1 to 3 in %d, more in %zu%s", slack_0, slack_few, slack_more.size(), which(slack_more).c_str());
    if (!slack_open.empty()) printf(", not known in %zu%s", slack_open.size(), which(slack_open).c_str());
    printf("\n");
  }
  // Looks at all levels rated, not only those with a proven solution, so the two figures add up to
  // the number of levels.
  std::vector<int> followed;
  for (size_t i = 0; i < numbers.size(); i++)
    if (rated[i].follow.solved) followed.push_back(numbers[i]);
  printf("follow: solved %zu%s, not %zu\n", followed.size(), which(followed).c_str(), numbers.size() - followed.size());
  // Each idea: the levels whose solution uses it, and those whose heart it is.
  std::string line;
  for (int k = 0; k < IDEA_COUNT; k++) {
    std::vector<int> used, heart;
    for (size_t i = 0; i < numbers.size(); i++) {
      if (rated[i].solve.status != SOLVE_FOUND) continue;
      // Shifts first, then masks: ideas of binary 101 count for idea 0 and idea 2, not for idea 1.
      if (rated[i].ideas >> k & 1) used.push_back(numbers[i]);
      if (rated[i].heart >> k & 1) heart.push_back(numbers[i]);
    }
    line += std::string(line.empty() ? "" : ", ") + IDEA_NAMES[k] + " " + std::to_string(used.size()) + " (heart " +
            std::to_string(heart.size()) + ")";
  }
  printf("ideas: %s\n", line.c_str());
  // Levels with the same ideas, and re-skins: pairs within the distance, each pair once.
  std::vector<std::string> same, reskins;
  for (size_t i = 0; i < numbers.size(); i++) {
    if (rated[i].solve.status != SOLVE_FOUND) continue;
    // Starting at i + 1 gives each pair once, lower number first, and never pairs a level with
    // itself.
    for (size_t j = i + 1; j < numbers.size(); j++) {
      if (rated[j].solve.status != SOLVE_FOUND) continue;
      std::string pair = std::to_string(numbers[i]) + " and " + std::to_string(numbers[j]);
      // Two levels that use no idea at all have equal sets too, but they are not listed as alike
      // for that.
      if (rated[i].ideas == rated[j].ideas && rated[i].ideas) same.push_back(pair);
      if (shape_distance(rated[i].shape, rated[j].shape) <= RESKIN_DISTANCE) reskins.push_back(pair);
    }
  }
  // Gives ': 1 and 4, 2 and 7', or nothing when there are no pairs, so the count before it can
  // stand alone.
  auto listed = [](const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &p : v) s += (s.empty() ? ": " : ", ") + p;
    return s;
  };
  printf("likeness: the same ideas in %zu %s%s; re-skins (distance %d or less) %zu%s\n", same.size(),
         same.size() == 1 ? "pair" : "pairs", listed(same).c_str(), RESKIN_DISTANCE, reskins.size(),
         listed(reskins).c_str());
}

// Expects rated to be complete and parallel to numbers, so call it after the pool has ended.
// Sections with nothing to say, such as tiles without any solution or random without trials, are
// left out.
void print_summary(const std::vector<int> &numbers, const std::vector<RATED> &rated, int trials, int max_tiles,
                   double seconds)
{
  long runs = 0;
  std::vector<int> unproven, unsolvable, tiles, tiles_from_21;
  int most_tiles = 0;
  for (size_t i = 0; i < numbers.size(); i++) {
    const SOLVE_RESULT &r = rated[i].solve;
    runs += r.runs;
    // Runs cut at the tick limit leave a result unproven even when the search finished, since such
    // a board might still have been solved later. Only a proven result can therefore be listed as
    // having no solution.
    if (!proven(r, max_tiles) || r.cut_runs) unproven.push_back(numbers[i]);
    else if (r.status == SOLVE_NONE) unsolvable.push_back(numbers[i]);
    // Tested apart from the proof above: a level found with cut runs counts as not proven, yet its
    // tiles still enter the spread and the medians.
    if (r.status == SOLVE_FOUND) {
      tiles.push_back(r.tiles);
      // Goes by the level's number in the file, so the second median also holds its meaning when
      // only one level is rated.
      if (numbers[i] >= 21) tiles_from_21.push_back(r.tiles);
      most_tiles = std::max(most_tiles, r.tiles);
    }
  }
  printf("rated %zu %s in %.2f s, %ld runs; proven %zu", numbers.size(), numbers.size() == 1 ? "level" : "levels",
         seconds, runs, numbers.size() - unproven.size());
  if (!unproven.empty()) {
    printf(", not proven:");
    for (int n : unproven) printf(" %d", n);
  }
  if (!unsolvable.empty()) {
    printf(", no solution:");
    for (int n : unsolvable) printf(" %d", n);
  }
  printf("\n");
  if (!tiles.empty()) {
    printf("tiles:");
    for (int t = 0; t <= most_tiles; t++) {
      // Counts that no level has are skipped. Each entry ends in a comma because the median always
      // follows: tiles 2, 3, 3 print ' 2 in 1, 3 in 2, median 3'.
      int n = int(std::count(tiles.begin(), tiles.end(), t));
      if (n) printf(" %d in %d,", t, n);
    }
    printf(" median %g", median(tiles));
    if (!tiles_from_21.empty()) printf(", median from level 21 on %g", median(tiles_from_21));
    printf("\n");
    int one = 0, two = 0;
    std::vector<int> more;
    for (size_t i = 0; i < numbers.size(); i++) {
      const SOLVE_RESULT &r = rated[i].solve;
      if (r.status != SOLVE_FOUND) continue;
      if (r.n_solutions == 1) one++;
      else if (r.n_solutions == 2) two++;
      else more.push_back(numbers[i]);
    }
    printf("smallest solutions: one in %d, two in %d, more in %zu%s\n", one, two, more.size(), which(more).c_str());
  }
  // The share below divides by trials, so none means no line.
  if (trials > 0) {
    int worst = 0;
    std::vector<int> above_half, above_tenth;
    for (size_t i = 0; i < numbers.size(); i++) {
      int w = rated[i].random_solved;
      if (w > rated[worst].random_solved) worst = int(i);
      // Compared in whole numbers to avoid rounding: w / trials > 0.5% is the same as w * 1000 > 5
      // * trials. With 2000 trials that takes 11 wins or more, and the 0.1% test below takes 3 or
      // more. At the most trials allowed, 1000000, the product is 10^9 and still fits a 32-bit
      // int.
      if (w * 1000 > 5 * trials) above_half.push_back(numbers[i]);
      else if (w * 1000 > trials) above_tenth.push_back(numbers[i]);
    }
    printf("random: highest %.2f%% (level %d), above 0.5%% in %zu%s, above 0.1%% in %zu more%s\n",
           100.0 * rated[worst].random_solved / trials, numbers[worst], above_half.size(), which(above_half).c_str(),
           above_tenth.size(), which(above_tenth).c_str());
  }
  int closest = -1;
  std::vector<int> within_20;
  for (size_t i = 0; i < numbers.size(); i++) {
    // 0 stands for no other level to compare with; its cell count must not compete for the
    // closest.
    if (!rated[i].nearest) continue;
    if (closest < 0 || rated[i].nearest_cells < rated[closest].nearest_cells) closest = int(i);
    // Strictly less: a level exactly 20 cells away is not listed.
    if (rated[i].nearest_cells < 20) within_20.push_back(numbers[i]);
  }
  if (closest >= 0)
    printf("nearest: levels %d and %d (%d %s), within 20 cells of another level: %zu%s\n", numbers[closest],
           rated[closest].nearest, rated[closest].nearest_cells, rated[closest].nearest_cells == 1 ? "cell" : "cells",
           within_20.size(), which(within_20).c_str());
  print_measures_summary(numbers, rated);
}

}  // namespace

// Returns the exit status 2 of a bad command line, so that a caller can print and leave in one
// return statement.
static int rate_error(const char *message)
{
  fprintf(stderr, "orvane-levels rate: %s\n", message);
  fputs(rate_synopsis, stderr);
  return 2;
}

// Parses everything before it loads the file, so a bad option costs no work. The levels stay
// loaded until all results are printed, because the workers use them through plain pointers; each
// way out after loading unloads them first, except when there was no level.
int rate_command(int argc, char **argv)
{
  const char *file = nullptr;
  // 'only' at 0 means every level and max_tiles at -1 means no cap; neither value can be typed,
  // since the options accept numbers from 1 and from 0. They are long because parse_long writes a
  // long, and the ranges checked below make the later casts to int fit.
  long only = 0, max_tiles = -1, trials = RANDOM_TRIALS_DEFAULT, jobs = default_jobs();
  uint64_t seed = RANDOM_SEED_DEFAULT;
  double time_limit = 600;
  long slack_cap = SLACK_CAP_DEFAULT, slack_runs = SLACK_RUNS_DEFAULT, follow_runs = FOLLOW_RUNS_DEFAULT;
  for (int i = 0; i < argc; i++) {
    const char *a = argv[i];
    if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
      rate_usage(stdout);
      return 0;
    }
    // The next argument, or null at the end of the line. Each option that takes it tests for null
    // first and then steps i past it, or the value would be read again as a file name.
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool bad = false;
    // Tried before the other options and given &i, so that it can step over its own value. When it
    // reports a bad value, only the status is returned here.
    if (memory_option("rate", argc, argv, &i, &bad)) {
      if (bad) return 2;
    } else if (!strcmp(a, "--level")) {
      if (!value || !parse_long(value, 1, INT_MAX, &only)) return rate_error("--level needs a level number from 1");
      i++;
    } else if (!strcmp(a, "--trials")) {
      if (!value || !parse_long(value, 0, 1000000, &trials)) return rate_error("--trials needs a number from 0 to 1000000");
      i++;
    } else if (!strcmp(a, "--seed")) {
      if (!value || !parse_u64(value, &seed)) return rate_error("--seed needs a whole number from 0");
      i++;
    } else if (!strcmp(a, "--max-tiles")) {
      if (!value || !parse_long(value, 0, 2 * BOARD_CELLS, &max_tiles))
        return rate_error("--max-tiles needs a number from 0 to 600");
      i++;
    } else if (!strcmp(a, "--time-limit")) {
      if (!value || !parse_seconds(value, &time_limit)) return rate_error("--time-limit needs a number of seconds above 0");
      i++;
    } else if (!strcmp(a, "--jobs")) {
      if (!value || !parse_long(value, 1, 1024, &jobs)) return rate_error("--jobs needs a number from 1 to 1024");
      i++;
    } else if (!strcmp(a, "--slack-cap")) {
      if (!value || !parse_long(value, 1, 1000000, &slack_cap)) return rate_error("--slack-cap needs a number from 1 to 1000000");
      i++;
    } else if (!strcmp(a, "--slack-runs")) {
      if (!value || !parse_long(value, 0, LONG_MAX, &slack_runs)) return rate_error("--slack-runs needs a whole number from 0");
      i++;
    } else if (!strcmp(a, "--follow-runs")) {
      if (!value || !parse_long(value, 1, 100000000, &follow_runs))
        return rate_error("--follow-runs needs a number from 1 to 100000000");
      i++;
    } else if (a[0] == '-' && a[1]) {
      // The joined string is a temporary that lives until the whole call is over, so its c_str()
      // is still valid inside rate_error.
      return rate_error(("unknown option '" + std::string(a) + "'").c_str());
    } else if (file) {
      return rate_error(("one level file only, not also '" + std::string(a) + "'").c_str());
    } else {
      file = a;
    }
  }
  if (!file) return rate_error("no level file given");
  int count = 0;
  bool cut = false;
  LEVEL *first = load_level_file(file, &count, &cut);
  // Checked before the levels are used: a file cut at the memory bound may have yielded its first
  // levels, and rating those as the whole file would give wrong neighbours and a wrong summary.
  if (cut) {
    say_level_file_cut("rate", file);
    unload_levels(first);
    return 2;
  }
  if (!first) {
    fprintf(stderr, "orvane-levels rate: no level could be loaded from %s (orvane-levels check tells why)\n", file);
    return 2;
  }
  if (only > count) {
    fprintf(stderr, "orvane-levels rate: %s has %d level%s, no level %ld\n", file, count, count == 1 ? "" : "s", only);
    unload_levels(first);
    return 2;
  }
  // Puts the linked list into an array so that level n is found as all[n - 1].
  std::vector<LEVEL *> all;
  for (LEVEL *l = first; l; l = l->next) all.push_back(l);
  std::vector<int> numbers;
  for (int n = 1; n <= count; n++)
    if (!only || n == only) numbers.push_back(n);

  auto start = std::chrono::steady_clock::now();
  // Sized once before any worker starts and never resized, so the references that workers take
  // into it stay valid.
  std::vector<RATED> rated(numbers.size());
  {
    // With --level the chosen level is still compared with every level of the file, which is why
    // all levels are passed and the chosen ones are given as indexes from 0.
    std::vector<const LEVEL *> levels(all.begin(), all.end());
    std::vector<int> picked;
    for (int n : numbers) picked.push_back(n - 1);
    std::vector<NEAREST> nearest = nearest_levels(levels, picked);
    for (size_t i = 0; i < numbers.size(); i++) {
      // Turns an index from 0 into a level number; an index of -1 becomes 0, which the printing
      // code reads as none.
      rated[i].nearest = nearest[i].index + 1;
      rated[i].nearest_cells = nearest[i].cells;
    }
  }

  // Each worker writes only to rated[i] of the level it took, so the slots need no lock. The
  // report for i runs after that level's work is marked done, so it reads a finished slot.
  for_each_level(
      int(numbers.size()), int(jobs),
      [&](int i, SOLVER_THREADS *threads) {
        LEVEL *level = all[numbers[i] - 1];
        // Comes first because the later steps depend on its status. Only this search and the slack
        // count are handed the spare threads.
        rated[i].solve = solve_level(level, int(max_tiles), time_limit, threads);
        // Takes the number in the file, not i, so that a level draws the same random placements
        // whether it is rated alone or with the rest.
        rated[i].random_solved = random_placement_count(level, numbers[i], int(trials), seed);
        // The slack of a level without a proven solution: nothing counted and not complete.
        rated[i].slack = SLACK_RESULT{0, false, 0, {}};
        if (rated[i].solve.status == SOLVE_FOUND)
          rated[i].slack = count_slack(level, int(slack_cap), slack_runs, threads);
        rated[i].follow = follow_level(level, follow_runs);
        rated[i].ideas = rated[i].heart = 0;
        if (rated[i].solve.status == SOLVE_FOUND) {
          const SOLVE_RESULT &r = rated[i].solve;
          rated[i].ideas = solution_ideas(level, r.solution);
          rated[i].shape = solution_shape(level, r.solution, rated[i].ideas, r.tick);
          // Starts from the ideas of the solution shown and keeps those that each other smallest
          // solution also uses. If it uses jump and pit and another uses pit and erase, the heart
          // is pit.
          rated[i].heart = rated[i].ideas;
          const std::vector<std::vector<EDIT>> &all_smallest = rated[i].slack.smallest;
          // Each further solution costs a call of solution_ideas, so past 16 the heart stays the
          // ideas of the solution shown. With no solutions listed it stays the same too.
          if (all_smallest.size() <= HEART_SOLUTIONS)
            for (const std::vector<EDIT> &other : all_smallest) rated[i].heart &= solution_ideas(level, other);
        }
      },
      [&](int i) {
        printf("%s\n", rating_line(numbers[i], rated[i], int(trials), int(max_tiles)).c_str());
        // Sends each line out as soon as its level is done, also when the output goes to a file or
        // a pipe and would otherwise sit in the buffer.
        fflush(stdout);
      });
  // Likeness needs every level's solution: a line for each level once all are rated.
  for (size_t i = 0; i < numbers.size(); i++) {
    RATED &d = rated[i];
    d.like = 0;
    d.like_distance = 0;
    if (d.solve.status != SOLVE_FOUND) continue;
    for (size_t j = 0; j < numbers.size(); j++) {
      if (j == i || rated[j].solve.status != SOLVE_FOUND) continue;
      int distance = shape_distance(d.shape, rated[j].shape);
      // The first candidate is always taken, later ones only when strictly closer, so a tie goes
      // to the lower level number. The relation can be one-sided: level 2 may be most like 5 while
      // 5 is most like 7.
      if (!d.like || distance < d.like_distance) {
        d.like = numbers[j];
        d.like_distance = distance;
      }
    }
  }
  for (size_t i = 0; i < numbers.size(); i++) {
    // Nothing is printed for a level without a solution or without another solved level to compare
    // with, as when --level picks just one.
    if (!rated[i].like) continue;
    printf("like %d: level %d (distance %d%s)\n", numbers[i], rated[i].like, rated[i].like_distance,
           rated[i].like_distance <= RESKIN_DISTANCE ? ", a re-skin" : "");
  }
  // Covers the nearest-board search, the rating and the likeness, but not loading the file. The
  // steady clock is not moved by changes of the system time.
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  print_summary(numbers, rated, int(trials), int(max_tiles), seconds);

  bool all_good = true;
  // Being proven is not enough here: a level shown to have no solution also makes the status 1,
  // and so does any run cut at the tick limit.
  for (const RATED &d : rated) all_good &= d.solve.status == SOLVE_FOUND && d.solve.cut_runs == 0;
  unload_levels(first);
  // A failed write gives status 1 here; the stream's error flag stays set, so main still prints
  // the message about it.
  if (fflush(stdout) != 0) return 1;
  return all_good ? 0 : 1;
}
