// The board's rules: one logic tick of a running board.
#ifndef PROPAG_H
#define PROPAG_H

#include "game.h"

void propagate_game(GAME *game);

#endif
