// The board's rules (placeholder until the simulation lands).
#include "propag.h"

void propagate_game(GAME *game)
{
  game->phase = (game->phase + 1) & 15;
}
