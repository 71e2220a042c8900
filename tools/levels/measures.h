// What rate tells about a level beyond its proof: how long its solved run lasts, how many other
// ways one tile more gives, whether a player who follows the run finds the way, which ideas the
// solution's run uses, and which other level is most like it.
#ifndef MEASURES_H
#define MEASURES_H

#include <string>
#include <vector>

#include "levels.h"
#include "solver.h"

// Logic ticks a second at the game's normal speed.
constexpr int TICKS_PER_SECOND = 50;

inline double run_seconds(int tick) { return double(tick) / TICKS_PER_SECOND; }

// ---- Slack ---------------------------------------------------------------------------------

constexpr int SLACK_CAP_DEFAULT = 50;
constexpr long SLACK_RUNS_DEFAULT = 4000000;

struct SLACK_RESULT {
  int count;        // solutions of smallest + 1 tiles that hold no smallest solution, up to the cap
  bool complete;    // every such set was tried, or the cap was reached
  long runs;        // boards run, the smallest layers' again included
  std::vector<std::vector<EDIT>> smallest;  // every smallest solution, edits sorted by cell
};

// Whether solution `big` holds solution `small`: each edit of small is in big, or small erases a
// cell that big erases too and then puts a tile on.
bool solution_holds(const std::vector<EDIT> &big, const std::vector<EDIT> &small);

// Finds the level's smallest solutions again (k tiles), then counts the distinct sets of edits of
// k + 1 tiles within the stock that solve it and hold no smallest solution, stopping at `cap` or
// after max_runs boards in all (0: no limit). On the calling thread and as many helpers as
// `threads` has spare; a complete count is the same either way. A level solved as loaded, or not
// at all, has none.
SLACK_RESULT count_slack(LEVEL *level, int cap, long max_runs, SOLVER_THREADS *threads = nullptr);

// ---- Follow --------------------------------------------------------------------------------

constexpr int FOLLOW_BEAM = 3;
constexpr long FOLLOW_RUNS_DEFAULT = 2000;

struct FOLLOW_RESULT {
  bool solved;
  long runs;                  // boards run, the level as loaded included
  std::vector<CLICK> clicks;  // solved: the clicks of the board that solved it
};

// The player who watches the run and fixes the first thing that goes wrong, within max_runs runs
// (readme.txt, the rate section, says how exactly). Always the same answer for the same level.
FOLLOW_RESULT follow_level(LEVEL *level, long max_runs);

#endif
