// The board renderer, on Allegro: tiles, balls and explosions, and the whole board back to front.
#ifndef DRAW_H
#define DRAW_H

#include <allegro.h>
#include "game.h"
#include "media.h"

enum {
  DRAW_EXPLOSIONS = 1,
  DRAW_BALL_SIDEWAYS = 2,
  DRAW_BALL_UP = 4,
  DRAW_BALL_DOWN = 8,
  DRAW_ARROWS = 16
};

void draw_tile(BITMAP *bitmap, unsigned char code, int column, int row, int x, int y, int time);
void draw_ball_or_explosion(BITMAP *bitmap, int flags, unsigned char code, int column, int row,
                            int x, int y, int phase, int clock, int lift);
void draw_level(BITMAP *bitmap, GAME *game, const unsigned char *grid, int time);
FLYING_BALL *ball_mergesort(FLYING_BALL *list);

#endif
