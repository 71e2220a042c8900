// The board renderer (placeholder).
#include "draw.h"

void draw_sprite_helper(BITMAP *, BITMAP *, int, int) {}
void draw_tile(BITMAP *, unsigned char, int, int, int, int, int) {}
void draw_ball_or_explosion(BITMAP *, int, unsigned char, int, int, int, int, int, int, int) {}
void draw_level(BITMAP *, GAME *, const unsigned char *, int) {}
// Returns the head it was given without relinking, so the list keeps its incoming order and null
// stays null.
FLYING_BALL *ball_mergesort(FLYING_BALL *list) { return list; }
