// The board renderer: tiles, balls and explosions, and the whole board back to front, drawn on a
// surface of the drawing layer.
#ifndef DRAW_H
#define DRAW_H

#include "game.h"
#include "surface.h"

enum {
  DRAW_EXPLOSIONS = 1,
  DRAW_BALL_SIDEWAYS = 2,
  DRAW_BALL_UP = 4,
  DRAW_BALL_DOWN = 8,
  DRAW_ARROWS = 16
};

// Light level of a dimmed sprite: about half brightness.
constexpr int DIMMED_LEVEL = 128;

// One sprite, plain or dimmed.
void draw_sprite_helper(SURFACE *s, bool dimmed, int id, int x, int y);
// The ground of a cell whose origin is (x, y); dimmed for an icon of a kind out of stock.
void draw_tile(SURFACE *s, bool dimmed, unsigned char code, int column, int row, int x, int y, int time);
void draw_ball_or_explosion(SURFACE *s, bool dimmed, int flags, unsigned char code, int column, int row,
                            int x, int y, int phase, int clock, int lift);
// The whole board, never dimmed, then the status bar's area cleared.
void draw_level(SURFACE *s, GAME *game, const unsigned char *grid, int time);
FLYING_BALL *ball_mergesort(FLYING_BALL *list);

#endif
