// Rating a level: its smallest solutions, how often random placement solves it, and how far it
// lies from the other levels of its file.
#ifndef RATING_H
#define RATING_H

#include <cstdint>

#include "levels.h"
#include "rng.h"
#include "solver.h"

constexpr int RANDOM_TRIALS_DEFAULT = 2000;
constexpr uint64_t RANDOM_SEED_DEFAULT = 1;
// A stock that never runs out is put down as this many pieces of its kind.
constexpr int RANDOM_ENDLESS_PIECES = 3;

// The generator of trial `trial` (from 0) of level `number` (from 1): SplitMix64 started at
// seed + number * 2^32 + trial (modulo 2^64).
RNG trial_rng(uint64_t seed, int number, int trial);

// One random placement: the whole stock, eraser included, in random order (Fisher-Yates from the
// last piece down); each piece on a cell drawn uniformly from the interior cells where the editor
// accepts it at that moment (row by row from the top, each from the left), skipped where there is
// none. The placed board is left in grid. True when the run solves it.
bool random_placement_solves(LEVEL *level, RNG *rng, unsigned char *grid);

// How many of `trials` random placements of level `number` solve it.
int random_placement_count(LEVEL *level, int number, int trials, uint64_t seed);

// Interior cells (18 x 13) in which two levels differ as loaded.
int interior_difference(const LEVEL *a, const LEVEL *b);

#endif
