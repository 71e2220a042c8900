// The game's own 8-bit raster: the drawing layer's second backend, with no library under it (the
// browser draws with it). It draws exactly what the desktop game's library draws for the calls the
// renderers make. What that library computes from the palette and its built-in font comes from the
// raster data file, which a build tool makes with the library (orvane-rasterdata).
#ifndef RASTER_H
#define RASTER_H

#include <cstddef>

#include "surface.h"

constexpr int FONT_FIRST_CHAR = 32, FONT_CHARS = 95;  // the built-in font's ASCII, ' ' to '~'
constexpr int FONT_CELL = 8;                          // 8 x 8 cells, 8 px apart
constexpr int ERASER_W = 32, ERASER_H = 24;           // the eraser icon's box

// The raster data file, all of it fixed in size:
//   8 bytes  "ORVRAS01"
//   65536    the light table: entry [level][colour] at level * 256 + colour
//   760      the font: 95 characters from ' ', 8 bytes each, one a row from the top, the leftmost
//            pixel in the top bit
//   1536     the eraser icon, plain then dimmed: ERASER_H rows of ERASER_W palette indices each,
//            colour 0 where the floor shows through
constexpr size_t RASTER_DATA_SIZE = 8 + 65536 + FONT_CHARS * FONT_CELL + 2 * ERASER_W * ERASER_H;
extern const char RASTER_DATA_MAGIC[8];

struct RASTER_DATA {
  unsigned char light[256][256];
  unsigned char font[FONT_CHARS][FONT_CELL];
  unsigned char eraser[2][ERASER_H * ERASER_W];
};

// False with a reason when the bytes are not a raster data file.
bool parse_raster_data(const unsigned char *bytes, size_t size, RASTER_DATA *out, char *why, size_t why_size);
// Its bytes, for the build tool.
void format_raster_data(const RASTER_DATA *data, unsigned char out[RASTER_DATA_SIZE]);

// What a raster surface draws on: w x h palette indices, row-major, kept by the caller, and the
// clipping rectangle, both corners included (the whole raster after raster_init).
struct RASTER {
  unsigned char *pixels;
  int w, h;
  int clip_x1, clip_y1, clip_x2, clip_y2;
  const RASTER_DATA *data;
};

void raster_init(RASTER *r, unsigned char *pixels, int w, int h, const RASTER_DATA *data);

extern const SURFACE_CALLS RASTER_CALLS;

// A surface over r (kept by the caller while the surface is in use) with the given pictures,
// DAT_COUNT of them with their pixels.
SURFACE raster_surface(RASTER *r, const PICTURE *pictures);

#endif
