// Rating a level: its smallest solutions, how often random placement solves it, and how far it
// lies from the other levels of its file.
#ifndef RATING_H
#define RATING_H

#include <chrono>
#include <cstdint>
#include <vector>

#include "levels.h"
#include "rng.h"
#include "solver.h"

constexpr int RANDOM_TRIALS_DEFAULT = 2000;
constexpr uint64_t RANDOM_SEED_DEFAULT = 1;
// A stock that never runs out is put down as this many pieces of its kind; a stock larger than
// the interior's cells as that many.
constexpr int RANDOM_ENDLESS_PIECES = 3;
constexpr int RANDOM_MOST_PIECES = (BOARD_W - 2) * (BOARD_H - 2);

// The generator of trial `trial` (from 0) of level `number` (from 1): SplitMix64 started at
// seed + number * 2^32 + trial (modulo 2^64).
RNG trial_rng(uint64_t seed, int number, int trial);

// One random placement: the whole stock (each kind at most RANDOM_MOST_PIECES), eraser included, in random order (Fisher-Yates from the
// last piece down); each piece on a cell drawn uniformly from the interior cells where the editor
// accepts it at that moment (row by row from the top, each from the left), skipped where there is
// none. The placed board is left in grid. True when the run solves it.
bool random_placement_solves(LEVEL *level, RNG *rng, unsigned char *grid);

// How many of `trials` random placements of level `number` solve it.
int random_placement_count(LEVEL *level, int number, int trials, uint64_t seed);
// The same, unless the deadline passes first: then -1.
int random_placement_count(LEVEL *level, int number, int trials, uint64_t seed,
                           std::chrono::steady_clock::time_point deadline);

// Interior cells (18 x 13) in which two levels differ as loaded.
int interior_difference(const LEVEL *a, const LEVEL *b);

// The nearest other level of a list: the one with the fewest interior cells differing from it,
// the earliest in the list of those; index -1 when the list has no other level.
struct NEAREST {
  int index;
  int cells;
};
// For each of the levels picked (indices into levels), its nearest among all of them. The same
// answers as comparing each with every other, found through an index: levels sorted by their
// distance to a pivot level, where the distance to the pivot bounds the distance between two
// levels from below, so that the search stops once that bound passes the nearest found.
std::vector<NEAREST> nearest_levels(const std::vector<const LEVEL *> &levels, const std::vector<int> &picked);

#endif
