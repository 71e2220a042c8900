// A board that keeps the rules busy: rolling and jumping balls, deflectors, bricks and bomb chains.
// Shared by the simulation benchmark and the frame-cost measurement, so both time the same board;
// beside it the fullest frame there can be, which the screenshots show and the measurement times.
#ifndef BUSY_BOARD_H
#define BUSY_BOARD_H

#include <cstdlib>

#include "game.h"
#include "levels.h"

inline const char *const busy_board[BOARD_H] = {
  "####################",
  "#r^.#r^.#r^.#r^.#r.#",
  "#..................#",
  "#.r...#..l..#...r..#",
  "#..................#",
  "#r***************..#",
  "#........%.........#",
  "#./.r.\\..%.l./..\\..#",
  "####%#####%#####%###",
  "#u.d.u.d.u.d.u.d.u.#",
  "#.u.d.u.d.u.d.u.d.u#",
  "#..................#",
  "#..................#",
  "#..*.*.^.x.o.^.*...#",
  "####################",
};

inline bool busy_grid(unsigned char *grid)
{
  return grid_from_rows(busy_board, grid);
}

// The most a frame can hold: every inner cell a moving ball, an explosion or a bomb, over a ground of
// ramps, holes and deflectors, and a ball in the air above every other column. Not a board the rules
// would make, so only for drawing; none when there is no memory.
inline GAME *crowded_game(void)
{
  unsigned char grid[BOARD_CELLS];
  if (!busy_grid(grid)) return nullptr;
  GAME *g = create_game(grid);
  if (!g) return nullptr;
  static const unsigned char occupants[] = {CELL_BALL_LEFT, CELL_BALL_RIGHT, CELL_BALL_UP, CELL_BALL_DOWN,
                                            CELL_EXPLOSION + 1, CELL_DETONATING + 2, CELL_BOMB};
  static const unsigned char grounds[] = {CELL_RAMP, CELL_HOLE, CELL_DEFLECT_UP_RIGHT, CELL_HOLE_FILLED};
  for (int r = 1; r < BOARD_H - 1; r++)
    for (int c = 1; c < BOARD_W - 1; c++) {
      g->top[c + BOARD_W * r] = occupants[(c + 3 * r) % 7];
      g->under[c + BOARD_W * r] = grounds[(c + r) % 4];
    }
  for (int c = 1; c < BOARD_W - 1; c += 2) {
    FLYING_BALL *f = static_cast<FLYING_BALL *>(malloc(sizeof *f));
    if (!f) break;
    *f = FLYING_BALL{g->flying, static_cast<unsigned char>(c), static_cast<unsigned char>(1 + c % 12),
                     static_cast<unsigned char>(c & 2 ? 1 : 0), static_cast<unsigned char>(CELL_BALL_LEFT + c % 4)};
    g->flying = f;
  }
  g->phase = 7;
  return g;
}

#endif
