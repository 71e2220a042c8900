// The board record: creating and destroying a running board.
#include "game.h"
#include <cstdlib>
#include <cstring>

GAME *create_game(const unsigned char *grid)
{
  GAME *game = static_cast<GAME *>(malloc(sizeof(GAME)));
  if (!game) return nullptr;
  memcpy(game->top, grid, BOARD_CELLS);
  memset(game->under, 0, BOARD_CELLS);
  game->flying = nullptr;
  game->phase = 0;
  game->n_balls = game->n_holes = 0;
  for (int i = 0; i < BOARD_CELLS; i++) {
    if (game->top[i] == CELL_HOLE) game->n_holes++;
    else if (game->top[i] >= CELL_BALL_LEFT && game->top[i] <= CELL_BALL_DOWN) game->n_balls++;
  }
  return game;
}

void destroy_game(GAME *game)
{
  if (!game) return;
  for (FLYING_BALL *b = game->flying; b;) {
    FLYING_BALL *next = b->next;
    free(b);
    b = next;
  }
  free(game);
}
