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

// ---- Ideas and likeness ----------------------------------------------------------------------

// What a solution's run can use, each with its name on rate's line (readme.txt says what each is).
enum IDEA {
  IDEA_SHARED,        // a deflector one ball left turned, used by another ball afterwards
  IDEA_WALL_TURN,     // a ball on a deflector sent on other than one turn sends it: a wall or brick
                      // in the way and a turn again
  IDEA_CHAIN,         // a bomb set off by another bomb's blast
  IDEA_BLAST_OPEN,    // a wall or brick broken by a blast, where a ball stands later
  IDEA_BLAST_BALL,    // a ball destroyed by a blast, rolling or stuck
  IDEA_BRICK_OPEN,    // a brick broken by a ball, and with a wall there instead it fails
  IDEA_BRICK_BOUNCE,  // a brick broken by a ball, and with floor there instead it fails
  IDEA_JUMP,          // a ball launched over what a rolling ball could not pass
  IDEA_THROW_BACK,    // a ball in the air turned back by a wall ahead, onto its ramp
  IDEA_PIT,           // a ball lost in a pit
  IDEA_ERASE,         // the solution erases a cell
  IDEA_MEET,          // two balls lost together, in one cell or side by side
  IDEA_TIMING,        // a ball kept off the board for the first cycle, and it fails
  IDEA_COUNT
};
extern const char *const IDEA_NAMES[IDEA_COUNT];

// The ideas (bit 1 << IDEA_...) of the run of the level with the solution's edits, up to the tick
// it is solved at.
unsigned solution_ideas(LEVEL *level, const std::vector<EDIT> &solution);
// The names joined by '+', in the order above; "none" for none.
std::string ideas_text(unsigned ideas);

// What a level's solution looks like beyond its cells.
struct SHAPE {
  unsigned ideas;
  int placed[TILE_KINDS];  // tiles of each kind the solution takes, the eraser's included; both
                           // deflectors count as '/' 
  int balls, holes;        // on the board the solution makes
  int cycles;              // of 16 ticks, up to the one it is solved in
};

SHAPE solution_shape(LEVEL *level, const std::vector<EDIT> &solution, unsigned ideas, int tick);
// 2 for each idea one has and the other not, 1 for each tile of a kind one takes more, 1 for each
// ball or hole more, 1 for every 4 cycles more (at most 4).
int shape_distance(const SHAPE &a, const SHAPE &b);
// Two levels this close are one level in two skins.
constexpr int RESKIN_DISTANCE = 2;

#endif
