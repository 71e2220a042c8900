// Random boards for the run-loop and read-record tests: walls, bricks, deflectors, bombs, ramps,
// pits, holes and balls of every direction, scattered over an empty interior.
#ifndef BOARDS_H
#define BOARDS_H

#include <cstring>

#include "game.h"
#include "rng.h"

// density: tiles per 100 interior cells.
inline void random_board(RNG *rng, int density, unsigned char *grid)
{
  memset(grid, CELL_EMPTY, BOARD_CELLS);
  for (int i = 0; i < BOARD_CELLS; i++) {
    int x = i % BOARD_W, y = i / BOARD_W;
    if (x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1) {
      grid[i] = CELL_WALL;
      continue;
    }
    if (int(rng_below(rng, 100)) >= density) continue;
    // Balls and holes a little more often than the rest, so that boards get somewhere.
    static const unsigned char kinds[] = {CELL_WALL, CELL_BRICK, CELL_DEFLECT_UP_RIGHT, CELL_DEFLECT_DOWN_RIGHT,
                                          CELL_BOMB, CELL_RAMP, CELL_PIT, CELL_HOLE, CELL_HOLE,
                                          CELL_BALL_LEFT, CELL_BALL_RIGHT, CELL_BALL_UP, CELL_BALL_DOWN,
                                          CELL_WALL, CELL_DEFLECT_UP_RIGHT, CELL_BOMB};
    grid[i] = kinds[rng_below(rng, sizeof kinds)];
  }
}

#endif
