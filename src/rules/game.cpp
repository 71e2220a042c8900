// The board record: creating, copying and destroying a running board, and its outcome.
#include "game.h"
#include <cstdlib>
#include <cstring>

// grid must hold BOARD_CELLS codes. Only holes and ready-to-roll ball tiles are counted, so a held
// ball in grid would be copied without entering n_balls.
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
    else if (is_ball_tile(game->top[i])) game->n_balls++;
  }
  return game;
}

GAME *copy_game(const GAME *from)
{
  GAME *game = static_cast<GAME *>(malloc(sizeof(GAME)));
  if (!game) return nullptr;
  *game = *from;
  // The record copy brought the source's list head along. Clearing it first keeps destroy_game, on
  // the failure path below, from freeing the source's balls.
  game->flying = nullptr;
  FLYING_BALL **link = &game->flying;
  for (const FLYING_BALL *b = from->flying; b; b = b->next) {
    FLYING_BALL *node = static_cast<FLYING_BALL *>(malloc(sizeof(FLYING_BALL)));
    if (!node) {
      destroy_game(game);
      return nullptr;
    }
    *node = *b;
    // Ends the list here, so it can be freed if the next allocation fails.
    node->next = nullptr;
    *link = node;
    link = &node->next;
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

GAME_OUTCOME game_outcome(const GAME *game)
{
  if (game->n_holes == 0) return GAME_SOLVED;
  // A ball in the air still counts in n_balls, so the run goes on until it lands.
  return game->n_balls == 0 ? GAME_FAILED : GAME_GOING;
}
