// A board that keeps the rules busy: rolling and jumping balls, deflectors, bricks and bomb chains.
// Shared by the simulation benchmark and the frame-cost measurement, so both time the same board.
#ifndef BUSY_BOARD_H
#define BUSY_BOARD_H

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

#endif
