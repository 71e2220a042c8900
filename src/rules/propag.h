// The board's rules: one logic tick of a running board.
#ifndef PROPAG_H
#define PROPAG_H

#include <cstdint>

#include "game.h"

void propagate_game(GAME *game);

// Cells of a board, one bit each.
struct CELL_SET {
  uint64_t bits[(BOARD_CELLS + 63) / 64];
  bool has(int cell) const { return bits[cell >> 6] >> (cell & 63) & 1; }
  void add(int cell) { bits[cell >> 6] |= uint64_t(1) << (cell & 63); }
};

// While a set is given (per thread; NULL stops it), every tick adds to it each cell whose content
// the rules look at, the top or the under layer. A cell they do not look at cannot change what a
// tick does; the whole-board searches for balls, explosions and detonating bombs are not looks, as
// no other tile passes them.
void record_reads(CELL_SET *set);

#endif
