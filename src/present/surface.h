// The drawing layer: what the renderers draw on, as a small table of calls over a surface record.
// Two backends fill it: Allegro's (the desktop game) and the game's own 8-bit raster (the browser,
// and the tests that hold the two side by side). Everything is in 8-bit palette indices, with the
// data file's palette and its light table; coordinates are the target's pixels, and every call is
// clipped to the surface's clipping rectangle.
#ifndef SURFACE_H
#define SURFACE_H

// A picture of the data file: w x h palette indices, row-major. Drawn as a sprite, colour 0 is
// transparent.
struct PICTURE {
  int w, h;
  const unsigned char *pixels;  // the raster draws from these; the Allegro backend leaves them none
  const void *native;           // the backend's own picture (Allegro's BITMAP), or none
  bool opaque;                  // no pixel of colour 0: a sprite of it is a plain copy
};

struct SURFACE;

struct SURFACE_CALLS {
  // Colour 0 of the picture is skipped.
  void (*sprite)(SURFACE *s, const PICTURE *p, int x, int y);
  // Each pixel but colour 0 becomes the light table's entry for light level `level` and that pixel.
  void (*lit_sprite)(SURFACE *s, const PICTURE *p, int x, int y, int level);
  // Each pixel, colour 0 included, is a light level for the pixel under it (255 leaves it alone).
  void (*trans_sprite)(SURFACE *s, const PICTURE *p, int x, int y);
  // Every pixel copied.
  void (*blit)(SURFACE *s, const PICTURE *p, int x, int y);
  // The box with both corners included, in either order.
  void (*rect_fill)(SURFACE *s, int x1, int y1, int x2, int y2, int colour);
  void (*pixel)(SURFACE *s, int x, int y, int colour);
  // A line of the built-in 8 x 8 font centred on x (it starts len * 4 to the left), rows y..y+7,
  // with no background.
  void (*text_centre)(SURFACE *s, const char *text, int x, int y, int colour);
  // The eraser's icon, a drawing of its own, with its box's top-left corner at (x, y); dimmed
  // draws it in half the light.
  void (*eraser)(SURFACE *s, int x, int y, bool dimmed);
  // The clipping rectangle, both corners included.
  void (*get_clip)(SURFACE *s, int *x1, int *y1, int *x2, int *y2);
  void (*set_clip)(SURFACE *s, int x1, int y1, int x2, int y2);
};

struct SURFACE {
  const SURFACE_CALLS *calls;
  void *target;             // the backend's record of what is drawn on
  const PICTURE *pictures;  // by data-file object (DAT_COUNT of them; w = h = 0 where no picture)
};

#endif
