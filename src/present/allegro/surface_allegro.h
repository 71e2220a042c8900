// The drawing layer on Allegro: the desktop game's backend, drawing on an 8-bit BITMAP.
#ifndef SURFACE_ALLEGRO_H
#define SURFACE_ALLEGRO_H

#include <allegro.h>

#include "surface.h"

// What an Allegro surface draws on, and the light table its lit and translucent sprites go through.
struct ALLEGRO_TARGET {
  BITMAP *bitmap;
  COLOR_MAP *light;
};

extern const SURFACE_CALLS ALLEGRO_SURFACE_CALLS;

// A surface over target (kept by the caller while the surface is in use) with the pictures of d.
SURFACE allegro_surface(ALLEGRO_TARGET *target, const DATAFILE *d);

// The data file's pictures as the layer sees them, by object; looked at afresh on every call, so
// that a swapped data file or picture is picked up. Valid until the next call.
const PICTURE *allegro_pictures(const DATAFILE *d);

// The eraser's icon drawn with its box's top-left corner at (x, y), in colours matched to the
// palette that is set: the drawing that the raster's copy of it is made from.
void draw_eraser_allegro(BITMAP *b, int x, int y, bool dimmed);

#endif
