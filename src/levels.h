// The level file and the list of levels read from it.
#ifndef LEVELS_H
#define LEVELS_H

#include "game.h"

struct LEVEL {
  unsigned char grid[BOARD_CELLS];
  int tile_count[TILE_KINDS];
  LEVEL *next;
  LEVEL *prev;
};

LEVEL *load_levels(const char *filename, int *count);
void unload_levels(LEVEL *level);

#endif
