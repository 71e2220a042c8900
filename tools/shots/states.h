// The game states that orvane-shots draws, and a shipped level's solved run played tick by tick as
// a player would, with no library under them: the desktop tools and tests draw them through Allegro,
// the raster's tests (and the browser's) through the raster, so that the two can be held side by side.
#ifndef SHOT_STATES_H
#define SHOT_STATES_H

#include <functional>
#include <string>
#include <vector>

#include "levels.h"
#include "play.h"

// Hands each state to draw, in order, with the name of its picture; logic_time and the pointer are
// set in the play state as the picture needs. False, with a reason in why, when a state cannot be
// made from these levels (the states that can still are handed on) or when draw returns false.
bool for_each_shot(LEVEL *levels, int n_levels, const std::function<bool(const char *name, PLAY_STATE *ps)> &draw,
                   std::string *why);

// A level's stored solution: the tiles it places, as orvane-levels run's --place arguments.
struct PLACEMENT {
  int x, y, kind;
};
struct SOLUTION {
  int level = 0;
  int solved_tick = 0;  // the run's tick at which the level is solved
  std::vector<PLACEMENT> places;
};

// The solutions stored in the text of a solutions file (tests/levels-tools/solutions.txt); a line
// that cannot be read is left out.
std::vector<SOLUTION> parse_solutions(const std::string &text);
// The first of them whose run is solved at min_tick or later; false when there is none.
bool first_long_solution(const std::vector<SOLUTION> &solutions, int min_tick, SOLUTION *out);

// Plays the solution's level from the start as a player would, through the input hooks and the
// time loop's passes, one tick a pass: the pointer moves to each tile kind in the palette and to
// its cell, clicking each, then to the start button; during the run it sweeps the screen and
// switches fast mode on and off; after the solve it waits a little. frame is called before each
// tick with the play state (the first frame before any tick). Ticks run is the count of frames.
// False with a reason when the level is not in the list or a placement or the run fails.
bool play_solution(LEVEL *levels, int n_levels, const SOLUTION &solution,
                   const std::function<void(PLAY_STATE *ps)> &frame, int *ticks_run, std::string *why);

#endif
