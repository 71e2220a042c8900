// The raster's drawing: every call clipped to the rectangle, pixel by pixel, as the library's
// memory bitmaps behave in 8 bits.
#include "raster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Draws on a caller's array of palette indices and converts the raster data file to and from
// memory. Renderers come in through RASTER_CALLS, raster() recovers the RASTER from the surface,
// and clip_box cuts a box to its visible part before its pixels are touched; text goes pixel by
// pixel through raster_pixel, which tests the clip itself. The clipping rectangle is the state
// these calls share, and raster_set_clip keeps it within the array, so the loops need no other
// bounds check.
const char RASTER_DATA_MAGIC[8] = {'O', 'R', 'V', 'R', 'A', 'S', '0', '1'};

bool parse_raster_data(const unsigned char *bytes, size_t size, RASTER_DATA *out, char *why, size_t why_size)
{
  // The size is compared first, so memcmp never reads past a short buffer; on failure out is left
  // untouched.
  if (size != RASTER_DATA_SIZE || memcmp(bytes, RASTER_DATA_MAGIC, sizeof RASTER_DATA_MAGIC) != 0) {
    snprintf(why, why_size, "not a raster data file of this game");
    return false;
  }
  const unsigned char *p = bytes + sizeof RASTER_DATA_MAGIC;
  memcpy(out->light, p, sizeof out->light);
  p += sizeof out->light;
  memcpy(out->font, p, sizeof out->font);
  p += sizeof out->font;
  memcpy(out->eraser, p, sizeof out->eraser);
  return true;
}

// Must write the blocks in the order parse_raster_data reads them: 8 + 65536 + 760 + 1536 = 67840
// bytes.
void format_raster_data(const RASTER_DATA *data, unsigned char out[RASTER_DATA_SIZE])
{
  unsigned char *p = out;
  memcpy(p, RASTER_DATA_MAGIC, sizeof RASTER_DATA_MAGIC);
  p += sizeof RASTER_DATA_MAGIC;
  memcpy(p, data->light, sizeof data->light);
  p += sizeof data->light;
  memcpy(p, data->font, sizeof data->font);
  p += sizeof data->font;
  memcpy(p, data->eraser, sizeof data->eraser);
}

void raster_init(RASTER *r, unsigned char *pixels, int w, int h, const RASTER_DATA *data)
{
  *r = RASTER{pixels, w, h, 0, 0, w - 1, h - 1, data};
}

static RASTER *raster(SURFACE *s)
{
  // Valid because raster_surface pairs these calls with a RASTER as the target.
  return static_cast<RASTER *>(s->target);
}

// The part of a w x h box at (x, y) inside the clipping rectangle, as offsets into the box:
// columns sx0..sx1-1 and rows sy0..sy1-1. False when nothing of it is inside.
struct SPAN {
  int sx0, sy0, sx1, sy1;
};

static bool clip_box(const RASTER *r, int x, int y, int w, int h, SPAN *span)
{
  // In 64 bits, so that far-off positions cannot overflow.
  long long x0 = std::max<long long>(x, r->clip_x1), y0 = std::max<long long>(y, r->clip_y1);
  long long x1 = std::min<long long>((long long)x + w - 1, r->clip_x2);
  long long y1 = std::min<long long>((long long)y + h - 1, r->clip_y2);
  if (x0 > x1 || y0 > y1) return false;
  *span = SPAN{int(x0 - x), int(y0 - y), int(x1 - x + 1), int(y1 - y + 1)};
  return true;
}

// Runs put(destination pixel, source pixel) over the visible part of a picture at (x, y).
template <class PUT> static void each_pixel(SURFACE *s, const PICTURE *p, int x, int y, PUT put)
{
  RASTER *r = raster(s);
  SPAN span;
  if (!p->pixels || !clip_box(r, x, y, p->w, p->h, &span)) return;
  for (int sy = span.sy0; sy < span.sy1; sy++) {
    const unsigned char *src = p->pixels + (size_t)sy * p->w;
    unsigned char *dst = r->pixels + (size_t)(y + sy) * r->w + x;
    for (int sx = span.sx0; sx < span.sx1; sx++) put(dst[sx], src[sx]);
  }
}

static void raster_sprite(SURFACE *s, const PICTURE *p, int x, int y)
{
  each_pixel(s, p, x, y, [](unsigned char &d, unsigned char c) {
    if (c) d = c;
  });
}

static void raster_lit_sprite(SURFACE *s, const PICTURE *p, int x, int y, int level)
{
  // The level picks one row of the table for the whole picture, so each pixel is a single lookup.
  const unsigned char *row = raster(s)->data->light[level & 255];
  each_pixel(s, p, x, y, [row](unsigned char &d, unsigned char c) {
    if (c) d = row[c];
  });
}

static void raster_trans_sprite(SURFACE *s, const PICTURE *p, int x, int y)
{
  const RASTER_DATA *data = raster(s)->data;
  // Here the picture's pixel is the level and the pixel already drawn is the colour, so the result
  // depends on what was drawn before.
  each_pixel(s, p, x, y, [data](unsigned char &d, unsigned char c) { d = data->light[c][d]; });
}

static void raster_blit(SURFACE *s, const PICTURE *p, int x, int y)
{
  RASTER *r = raster(s);
  SPAN span;
  if (!p->pixels || !clip_box(r, x, y, p->w, p->h, &span)) return;
  for (int sy = span.sy0; sy < span.sy1; sy++)
    memcpy(r->pixels + (size_t)(y + sy) * r->w + x + span.sx0, p->pixels + (size_t)sy * p->w + span.sx0,
           span.sx1 - span.sx0);
}

static void raster_rect_fill(SURFACE *s, int x1, int y1, int x2, int y2, int colour)
{
  // Ordering the corners first keeps the width and height at least 1; equal corners fill one
  // pixel.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  RASTER *r = raster(s);
  SPAN span;
  if (!clip_box(r, x1, y1, x2 - x1 + 1, y2 - y1 + 1, &span)) return;
  for (int sy = span.sy0; sy < span.sy1; sy++)
    memset(r->pixels + (size_t)(y1 + sy) * r->w + x1 + span.sx0, colour & 255, span.sx1 - span.sx0);
}

static void raster_pixel(SURFACE *s, int x, int y, int colour)
{
  RASTER *r = raster(s);
  // The test comes before the cast to size_t, which would turn a negative coordinate into a huge
  // index.
  if (x >= r->clip_x1 && x <= r->clip_x2 && y >= r->clip_y1 && y <= r->clip_y2)
    r->pixels[(size_t)y * r->w + x] = (unsigned char)colour;
}

// Characters outside the font's ASCII take their cell and show nothing; the game's text is ASCII.
static void raster_text_centre(SURFACE *s, const char *text, int x, int y, int colour)
{
  const RASTER_DATA *data = raster(s)->data;
  const int len = (int)strlen(text);
  // Three characters centred on 100 start at 88, with cells at 88, 96 and 104.
  int cx = x - len * FONT_CELL / 2;
  for (int i = 0; i < len; i++, cx += FONT_CELL) {
    // Through unsigned char, bytes above 127 land beyond the font instead of going negative; the
    // loop header still advances cx on continue.
    int c = (unsigned char)text[i] - FONT_FIRST_CHAR;
    if (c < 0 || c >= FONT_CHARS) continue;
    for (int row = 0; row < FONT_CELL; row++) {
      unsigned bits = data->font[c][row];
      for (int col = 0; col < FONT_CELL; col++)
        if (bits & (0x80u >> col)) raster_pixel(s, cx + col, y + row, colour);
    }
  }
}

static void raster_eraser(SURFACE *s, int x, int y, bool dimmed)
{
  // A temporary PICTURE over the icon's bytes lets the sprite call do the clipping and skip colour
  // 0.
  const PICTURE p = {ERASER_W, ERASER_H, raster(s)->data->eraser[dimmed ? 1 : 0], nullptr, false};
  raster_sprite(s, &p, x, y);
}

static void raster_get_clip(SURFACE *s, int *x1, int *y1, int *x2, int *y2)
{
  const RASTER *r = raster(s);
  *x1 = r->clip_x1;
  *y1 = r->clip_y1;
  *x2 = r->clip_x2;
  *y2 = r->clip_y2;
}

// Held to the raster, as the library holds a bitmap's: a rectangle off it clips everything.
static void raster_set_clip(SURFACE *s, int x1, int y1, int x2, int y2)
{
  RASTER *r = raster(s);
  r->clip_x1 = std::clamp(x1, 0, r->w - 1);
  r->clip_y1 = std::clamp(y1, 0, r->h - 1);
  // The far corner may go down to -1 while the near one stops at 0, so a rectangle wholly left of
  // or above the raster stays empty.
  r->clip_x2 = std::clamp(x2, -1, r->w - 1);
  r->clip_y2 = std::clamp(y2, -1, r->h - 1);
}

// Entries are matched by position to SURFACE_CALLS; sprite, trans_sprite and blit share a
// signature, so swapping them would still compile.
const SURFACE_CALLS RASTER_CALLS = {
  raster_sprite, raster_lit_sprite, raster_trans_sprite, raster_blit, raster_rect_fill,
  raster_pixel, raster_text_centre, raster_eraser, raster_get_clip, raster_set_clip,
};

SURFACE raster_surface(RASTER *r, const PICTURE *pictures)
{
  return SURFACE{&RASTER_CALLS, r, pictures};
}
