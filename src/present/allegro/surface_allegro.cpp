// The drawing layer's calls on Allegro's own drawing functions, which the game has always used.
#include "surface_allegro.h"

#include "datids.h"

static BITMAP *target_bitmap(SURFACE *s)
{
  return static_cast<ALLEGRO_TARGET *>(s->target)->bitmap;
}

static BITMAP *native(const PICTURE *p)
{
  return static_cast<BITMAP *>(const_cast<void *>(p->native));
}

static void allegro_sprite(SURFACE *s, const PICTURE *p, int x, int y)
{
  draw_sprite(target_bitmap(s), native(p), x, y);
}

// Allegro reads its light table from a global; it is set only around the call.
static void allegro_lit_sprite(SURFACE *s, const PICTURE *p, int x, int y, int level)
{
  COLOR_MAP *saved = color_map;
  color_map = static_cast<ALLEGRO_TARGET *>(s->target)->light;
  draw_lit_sprite(target_bitmap(s), native(p), x, y, level);
  color_map = saved;
}

static void allegro_trans_sprite(SURFACE *s, const PICTURE *p, int x, int y)
{
  COLOR_MAP *saved = color_map;
  color_map = static_cast<ALLEGRO_TARGET *>(s->target)->light;
  draw_trans_sprite(target_bitmap(s), native(p), x, y);
  color_map = saved;
}

static void allegro_blit(SURFACE *s, const PICTURE *p, int x, int y)
{
  blit(native(p), target_bitmap(s), 0, 0, x, y, p->w, p->h);
}

static void allegro_rect_fill(SURFACE *s, int x1, int y1, int x2, int y2, int colour)
{
  rectfill(target_bitmap(s), x1, y1, x2, y2, colour);
}

static void allegro_pixel(SURFACE *s, int x, int y, int colour)
{
  putpixel(target_bitmap(s), x, y, colour);
}

static void allegro_text_centre(SURFACE *s, const char *text, int x, int y, int colour)
{
  textout_centre_ex(target_bitmap(s), font, text, x, y, colour, -1);
}

static void allegro_eraser(SURFACE *s, int x, int y, bool dimmed)
{
  draw_eraser_allegro(target_bitmap(s), x, y, dimmed);
}

static void allegro_get_clip(SURFACE *s, int *x1, int *y1, int *x2, int *y2)
{
  get_clip_rect(target_bitmap(s), x1, y1, x2, y2);
}

static void allegro_set_clip(SURFACE *s, int x1, int y1, int x2, int y2)
{
  set_clip_rect(target_bitmap(s), x1, y1, x2, y2);
}

const SURFACE_CALLS ALLEGRO_SURFACE_CALLS = {
  allegro_sprite, allegro_lit_sprite, allegro_trans_sprite, allegro_blit, allegro_rect_fill,
  allegro_pixel, allegro_text_centre, allegro_eraser, allegro_get_clip, allegro_set_clip,
};

// Whether a picture covers its whole box (no colour 0).
static bool covers_its_box(BITMAP *b)
{
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++)
      if (b->line[y][x] == 0) return false;
  return true;
}

const PICTURE *allegro_pictures(const DATAFILE *d)
{
  static PICTURE pictures[DAT_COUNT];
  for (int id = 0; id < DAT_COUNT; id++) {
    PICTURE &p = pictures[id];
    BITMAP *b = d && d[id].type == DAT_BITMAP ? static_cast<BITMAP *>(d[id].dat) : nullptr;
    if (p.native == b && (!b || (p.w == b->w && p.h == b->h))) continue;
    p = PICTURE{};
    p.native = b;
    if (!b) continue;
    p.w = b->w;
    p.h = b->h;
    // Only an 8-bit memory bitmap is copied as it is; anything else keeps the sprite's way.
    p.opaque = is_memory_bitmap(b) && bitmap_color_depth(b) == 8 && covers_its_box(b);
  }
  return pictures;
}

SURFACE allegro_surface(ALLEGRO_TARGET *target, const DATAFILE *d)
{
  return SURFACE{&ALLEGRO_SURFACE_CALLS, target, allegro_pictures(d)};
}

void draw_eraser_allegro(BITMAP *b, int x, int y, bool dimmed)
{
  int k = dimmed ? 2 : 1;
  int rubber = makecol(236 / k, 112 / k, 128 / k), rubber_top = makecol(250 / k, 170 / k, 180 / k);
  int sleeve = makecol(70 / k, 120 / k, 200 / k), sleeve_top = makecol(130 / k, 170 / k, 235 / k);
  int edge = makecol(20, 20, 30);
  // A box lying at a slant, seen from above: its top, its long front side and its near end; the
  // rubber is the first two fifths of it, the sleeve the rest.
  int top_rubber[] = {x + 6, y + 12, x + 12, y + 9, x + 18, y + 12, x + 12, y + 15};
  int top_sleeve[] = {x + 12, y + 9, x + 22, y + 4, x + 28, y + 7, x + 18, y + 12};
  int side_rubber[] = {x + 12, y + 15, x + 18, y + 12, x + 18, y + 17, x + 12, y + 20};
  int side_sleeve[] = {x + 18, y + 12, x + 28, y + 7, x + 28, y + 12, x + 18, y + 17};
  int end_rubber[] = {x + 6, y + 12, x + 12, y + 15, x + 12, y + 20, x + 6, y + 17};
  polygon(b, 4, top_rubber, rubber_top);
  polygon(b, 4, top_sleeve, sleeve_top);
  polygon(b, 4, side_rubber, rubber);
  polygon(b, 4, side_sleeve, sleeve);
  polygon(b, 4, end_rubber, rubber);
  static const int outline[][2] = {{6, 12}, {22, 4}, {28, 7}, {28, 12}, {12, 20}, {6, 17}, {6, 12}};
  for (int i = 0; i + 1 < 7; i++)
    line(b, x + outline[i][0], y + outline[i][1], x + outline[i + 1][0], y + outline[i + 1][1], edge);
  line(b, x + 12, y + 9, x + 18, y + 12, edge);  // the sleeve's edge, over the top and down the side
  line(b, x + 18, y + 12, x + 18, y + 17, edge);
}
