// Rating a level: random placement and the distance between levels.
#include "rating.h"

#include <algorithm>
#include <vector>

#include "play.h"

// Rates a level by chance and by likeness. random_placement_count gives every trial its own
// generator, so that a trial does not depend on those before it, and random_placement_solves
// shuffles the stock, places it and runs the board.
RNG trial_rng(uint64_t seed, int number, int trial)
{
  return RNG{seed + (uint64_t(unsigned(number)) << 32) + uint64_t(unsigned(trial))};
}

bool random_placement_solves(LEVEL *level, RNG *rng, unsigned char *grid)
{
  std::vector<int> pieces;
  for (int kind = 0; kind < TILE_KINDS; kind++) {
    int n = level->tile_count[kind] < 0 ? RANDOM_ENDLESS_PIECES : level->tile_count[kind];
    pieces.insert(pieces.end(), size_t(n), kind);
  }
  for (size_t i = pieces.size(); i > 1; i--) std::swap(pieces[i - 1], pieces[rng_below(rng, i)]);

  PLAY_STATE ps;
  init_play_state(&ps, level, 1);
  int cells[BOARD_CELLS];
  for (int kind : pieces) {
    ps.current_tile = kind;
    int n = 0;
    // Gathered anew for each piece, because an earlier edit can change where the next one is
    // accepted.
    for (int y = 1; y < BOARD_H - 1; y++)
      for (int x = 1; x < BOARD_W - 1; x++)
        if (edit_allowed(&ps, x, y) == EDIT_DONE) cells[n++] = x + BOARD_W * y;
    if (n == 0) continue;
    int cell = cells[rng_below(rng, uint64_t(n))];
    edit_cell(&ps, cell % BOARD_W, cell / BOARD_W);
  }
  // Copied before the run, so the caller gets the board as placed.
  std::copy(ps.grid, ps.grid + BOARD_CELLS, grid);
  return run_grid(ps.grid).outcome == RUN_SOLVED;
}

int random_placement_count(LEVEL *level, int number, int trials, uint64_t seed)
{
  int solved = 0;
  unsigned char grid[BOARD_CELLS];
  for (int t = 0; t < trials; t++) {
    // Seed 1, level 2, trial 5 starts at 1 + 2 * 2^32 + 5 = 8589934598.
    RNG rng = trial_rng(seed, number, t);
    if (random_placement_solves(level, &rng, grid)) solved++;
  }
  return solved;
}

int interior_difference(const LEVEL *a, const LEVEL *b)
{
  int n = 0;
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++) n += a->grid[x + BOARD_W * y] != b->grid[x + BOARD_W * y];
  return n;
}
