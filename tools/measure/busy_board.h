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

inline void busy_grid(unsigned char *grid)
{
  for (int y = 0; y < BOARD_H; y++)
    for (int x = 0; x < BOARD_W; x++) grid[x + BOARD_W * y] = (unsigned char)level_cell_code(busy_board[y][x]);
}

#endif
