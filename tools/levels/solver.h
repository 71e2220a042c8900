// The level solver: runs boards headless and searches for the fewest edits that solve a level.
#ifndef SOLVER_H
#define SOLVER_H

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "levels.h"
#include "propag.h"
#include "play.h"
#include "run_loop.h"

struct RUN_RESULT {
  RUN_OUTCOME outcome;
  int tick;          // the tick that decided the outcome (for RUN_REPEATS, the tick the loop began)
  CELL_SET read;     // every cell the board's rules can have read before the outcome was decided
};

// Runs a grid from the start button on, as run does, until the outcome is decided; a board with
// fewer balls than holes is given up on at once (it can only fail).
RUN_RESULT run_grid(const unsigned char *grid);

// One change to a cell of the level as loaded: its final code. On an empty cell that is one tile
// of that kind; on any other cell (not a hole) the eraser, plus a tile of the new kind unless the
// new code is empty.
struct EDIT {
  int cell;
  int code;
};

// The tiles an edit takes: 1 or 2.
int edit_cost(const LEVEL *level, const EDIT &edit);

// The edits as the editor's clicks, in an order the editor accepts (every erasure before any
// placement), as (x, y, kind) triples.
struct CLICK {
  int x, y, kind;
};
std::vector<CLICK> edit_clicks(const LEVEL *level, const std::vector<EDIT> &edits);
// As arguments for orvane-levels run: --place X,Y,C with C the kind's level-file character.
std::string clicks_as_arguments(const std::vector<CLICK> &clicks);

// Applies the clicks to the level through the editor's own rule; false if the editor refuses one
// (no stock, occupied cell, ...). On success grid holds the edited board and *ball_and_hole_count
// its count of balls and holes.
bool apply_clicks(LEVEL *level, const std::vector<CLICK> &clicks, unsigned char *grid,
                  int *ball_and_hole_count);
// The same on a play state in the editor, its stock and selection included: EDIT_DONE, or why the
// editor refused click *refused (the clicks before it made).
EDIT_RESULT play_clicks(PLAY_STATE *ps, const std::vector<CLICK> &clicks, size_t *refused);

enum SOLVE_STATUS {
  SOLVE_FOUND,       // solution holds a smallest solution
  SOLVE_NONE,        // no solution of at most max_tiles tiles
  SOLVE_TIME_OUT     // stopped at a limit (limit says which); proven: none of fewer than proven_tiles tiles
};

// The limit that stopped a search.
enum SOLVE_LIMIT {
  SOLVE_LIMIT_NONE,
  SOLVE_LIMIT_TIME,    // time_limit
  SOLVE_LIMIT_RUNS,    // max_runs
  SOLVE_LIMIT_MEMORY   // the command's memory bound (bounds.h), shared by every search at once
};

struct SOLVE_RESULT {
  SOLVE_STATUS status;
  std::vector<EDIT> solution;  // FOUND: one smallest solution, the earliest solved (ties: by its edits)
  int tiles;                   // FOUND: its tiles
  int tick;                    // FOUND: the tick it is solved at
  long n_solutions;            // FOUND: distinct smallest solutions (sets of edits)
  int proven_tiles;            // every edit set of fewer tiles than this fails
  long runs;                   // boards run
  long cut_runs;               // runs stopped at the tick limit (counted as not solving)
  double seconds;
  SOLVE_LIMIT limit = SOLVE_LIMIT_NONE;  // TIME_OUT: which limit
};

// Whether the search starts a set's run from its parent's board at the cycle where the new edit
// can first matter (the default), rather than from the start; the answer is the same either way.
extern bool solver_restarts;

// Threads that searches may start besides their callers', shared by all levels being solved at
// once: a search takes one for each helper it starts and gives it back when its layer is done.
struct SOLVER_THREADS {
  std::atomic<int> spare{0};
};

// Finds a smallest set of edits within the level's stock that solves it, with at most max_tiles
// tiles (negative: as many as the stock allows), giving up after time_limit seconds; on the
// calling thread alone, or with helpers from threads. The answer is the same either way.
// A search that would run more than max_runs boards (0: no limit) gives up like one that runs out
// of time; alone on its thread it gives up at the same point every time. So does one whose tables
// would pass the memory bound: the searches and runs of the process take their tables from one
// account (bounds.h), and give them back when done.
SOLVE_RESULT solve_level(LEVEL *level, int max_tiles, double time_limit, SOLVER_THREADS *threads = nullptr,
                         long max_runs = 0);

#endif
