// Artwork helpers shared by the tile, sprite and interface drawing: palette ramps, canvas, font.
#ifndef ART_H
#define ART_H

#include <cstdint>
#include "datmaker.h"

// Palette layout. 0..12 have fixed roles (datids.h); 13 is pure black, 14 on are ramps of
// RAMP_SHADES shades each, dark to bright, the bright end bleaching toward white.
constexpr int COLOR_BLACK = 13;
constexpr int COLOR_WHITE = 255;
constexpr int RAMP_BASE = 14;
constexpr int RAMP_SHADES = 16;

enum RAMP {
  R_FLOOR, R_STONE, R_BRICK, R_WOOD, R_STEEL, R_IRON, R_AMBER, R_GREEN,
  R_IVORY, R_BLUE, R_FIRE, R_GREY, R_RED, R_UI, R_GOLD, RAMP_COUNT
};
static_assert(RAMP_BASE + RAMP_COUNT * RAMP_SHADES <= COLOR_WHITE, "palette overflow");

// Palette index of a shade (clamped to the ramp).
int ramp_colour(RAMP ramp, int shade);

// Palette index for brightness v (0..1) of a ramp, ordered-dithered by pixel position so that
// gradients come out smooth.
int dither_colour(RAMP ramp, double v, int x, int y);

// Deterministic per-pixel noise in -1..1 (no global random state, so builds are reproducible).
double noise2(int x, int y, int seed);
// Smooth value noise in -1..1 on a lattice of the given cell size.
double smooth_noise(double x, double y, int seed);

IMAGE blank_image(int w, int h, int colour);
void put_pixel(IMAGE &im, int x, int y, int colour);
int get_pixel(const IMAGE &im, int x, int y);
void fill_rect(IMAGE &im, int x0, int y0, int x1, int y1, int colour);  // inclusive
void paste_image(IMAGE &dst, const IMAGE &src, int x, int y);           // colour 0 skipped

// A small bitmap font: 5x7 glyphs (an eighth row for descenders) on a 6-pixel advance.
constexpr int FONT_W = 5, FONT_H = 7, FONT_ADVANCE = 6;
int text_width(const char *text, int scale);
// Draws text; ink(gx, gy, scale, x, y) picks each ink pixel's colour from its position within
// the scaled glyph cell (gx, gy) and in the image (x, y). A null ink draws `colour`.
typedef int (*INK_FN)(int gx, int gy, int scale, int x, int y);
void draw_text(IMAGE &im, int x, int y, const char *text, int scale, int colour, INK_FN ink = nullptr);
// Text with a dark 1-pixel outline drawn first, for labels on busy backgrounds.
void draw_text_outlined(IMAGE &im, int x, int y, const char *text, int scale, int colour,
                        int outline, INK_FN ink = nullptr);

// Pictures by kind, in art_tiles.cpp and art_ui.cpp.
IMAGE make_floor(void);
IMAGE make_wall(void);
IMAGE make_brick(void);
IMAGE make_deflector(bool down_right);
IMAGE make_bomb(int frame);
IMAGE make_ramp(void);
IMAGE make_pit(void);
IMAGE make_hole(bool filled);
IMAGE make_ball(bool horizontal, int frame);
IMAGE make_shadow(void);
IMAGE make_arrow(int direction);  // 0 left, 1 right, 2 up, 3 down
IMAGE make_explosion(int frame);
IMAGE make_button(int index);
IMAGE make_status(int index);
IMAGE make_credits_frame(void);
IMAGE make_pointer(void);

// Sizes that the drawing positions imply.
constexpr int TILE_W = 32, TILE_H = 28;
constexpr int BLOCK_H = 40;          // raised blocks: 28 top face + 12 front face
constexpr int BLOCK_TOP = 28;
constexpr int BALL_SIZE = 24;
constexpr int ARROW_W = 24, ARROW_H = 11;
constexpr int BOMB_W = 32, BOMB_H = 40;
constexpr int EXPLOSION_W = 32, EXPLOSION_H = 38;
constexpr int STATUS_W = 520, STATUS_H = 48;
constexpr int CREDITS_W = 296;       // leaves 224 px before x 520 for 26-character lines

#endif
