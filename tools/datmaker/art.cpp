// Artwork: the palette, the picture of every bitmap index, and the drawing helpers they share.
#include <cmath>
#include <cstring>
#include "art.h"
#include "../../src/present/digits.h"
#include "../../src/rules/datids.h"

// ---------------------------------------------------------------- palette

struct RAMP_DEF {
  // Fractions are allowed because rounding happens only once, in clamp63. R_GREY uses this: 50.4
  // is 80 % of 63, so with a bleach of 1 its two segments share one slope and the ramp is a
  // straight line up to 63.
  double r, g, b;   // colour at 80 % of the ramp, 0..63
  double bleach;    // how far the top fifth goes toward white
};

// One entry per RAMP, in order. Below 80 % every shade is the base colour scaled, so that the
// light table (a colour scaled toward black) lands on a shade of the same material.
static constexpr RAMP_DEF ramp_defs[RAMP_COUNT] = {
  {25, 30, 35, 0.25},  // R_FLOOR: slate
  {47, 45, 40, 0.45},  // R_STONE: sandstone
  {52, 21, 12, 0.35},  // R_BRICK: terracotta
  {50, 31, 14, 0.40},  // R_WOOD
  {36, 44, 53, 0.80},  // R_STEEL
  {21, 23, 30, 0.55},  // R_IRON: the bomb's body
  {60, 43, 6, 0.55},   // R_AMBER: ramps, hazard paint
  {14, 46, 22, 0.50},  // R_GREEN
  {58, 54, 44, 0.70},  // R_IVORY: the ball
  {10, 26, 58, 0.45},  // R_BLUE: the ball's band, interface
  {0, 0, 0, 0},        // R_FIRE: its own table below
  {50.4, 50.4, 50.4, 1.0},  // R_GREY
  {58, 12, 9, 0.45},   // R_RED
  {22, 28, 42, 0.45},  // R_UI: button plates
  {58, 44, 14, 0.70},  // R_GOLD: brass rims, titles
};

// Fire runs black, deep red, red, orange, yellow, white.
static constexpr uint8_t fire_ramp[RAMP_SHADES][3] = {
  {4, 1, 0}, {9, 2, 0}, {15, 3, 0}, {21, 5, 1}, {28, 7, 1}, {35, 10, 1}, {42, 14, 2}, {48, 19, 2},
  {54, 25, 3}, {59, 32, 4}, {62, 39, 6}, {63, 46, 10}, {63, 52, 18}, {63, 57, 30}, {63, 61, 45},
  {63, 63, 58},
};

// Rounds to the nearest whole level and limits it to 0..63, the range of a palette component here.
// The limit is applied before the cast, since a negative value cast to uint8_t would wrap to a
// bright one.
static uint8_t clamp63(double v)
{
  long n = lround(v);
  return n < 0 ? 0 : n > 63 ? 63 : (uint8_t)n;
}

// Fills all 256 entries, three components each in 0..63. Fixed roles go in first, then the pulse,
// then the ramps from RAMP_BASE up, then the single black and white entries.
void make_palette(uint8_t pal[256][3])
{
  // Clearing first means an index that nothing below assigns comes out black instead of holding
  // whatever the caller's buffer contained.
  memset(pal, 0, 256 * 3);
  const uint8_t roles[4][3] = {
    {3, 4, 10},    // status-bar background, transparent in sprites
    {63, 61, 48},  // numbers
    {44, 54, 63},  // credit lines
    {44, 30, 30},  // an exhausted stock: muted, yet 5.3:1 against the bar
  };
  // The table is 12 bytes, so this sets indices 0 to 3 in one copy; the order of its rows is the
  // order of the indices.
  memcpy(pal, roles, sizeof roles);
  // The pulse behind the selected tile: from violet to a lighter mauve, which rises evenly in
  // brightness while the box stands at least 2.7:1 off the bar at its dimmest and the numbers
  // stay at least 4.6:1 against it at its brightest.
  const double dim[3] = {28, 0, 62}, bright[3] = {34, 22, 45};
  // Nine steps with a divisor of 8, so that step 0 is exactly the dim colour and step 8 exactly
  // the bright one. Step 4 lies halfway: red 31, green 11, blue 53.5, which rounds to 54.
  for (int i = 0; i < 9; i++)
    for (int k = 0; k < 3; k++) pal[COLOR_PULSE + i][k] = clamp63(dim[k] + (bright[k] - dim[k]) * i / 8.0);
  for (int r = 0; r < RAMP_COUNT; r++) {
    for (int s = 0; s < RAMP_SHADES; s++) {
      uint8_t *c = pal[RAMP_BASE + r * RAMP_SHADES + s];
      // Fire changes hue as it brightens, which scaling one base colour cannot do, so its shades
      // are copied from a table. Its row in ramp_defs is never read but has to stay, because that
      // table is indexed by RAMP.
      if (r == R_FIRE) {
        memcpy(c, fire_ramp[s], 3);
        continue;
      }
      const RAMP_DEF &d = ramp_defs[r];
      // t runs from 1/16 to 1, so the darkest shade still carries some colour. The 80 % point
      // falls between shade 11 (0.75) and shade 12 (0.8125), so just the top four shades are
      // bleached.
      double t = (s + 1.0) / RAMP_SHADES;
      double base[3] = {d.r, d.g, d.b};
      for (int k = 0; k < 3; k++) {
        // Two straight segments that both give the base colour at t = 0.8, so there is no jump
        // between them. For the green of R_FLOOR (30, bleach 0.25), shade 7 has t = 0.5 and gives
        // 18.75, stored as 19; shade 15 has t = 1 and gives 30 + 33 * 0.25 = 38.25, stored as 38.
        double v = t <= 0.8 ? base[k] * t / 0.8 : base[k] + (63 - base[k]) * d.bleach * (t - 0.8) / 0.2;
        c[k] = clamp63(v);
      }
    }
  }
  pal[COLOR_BLACK][0] = pal[COLOR_BLACK][1] = pal[COLOR_BLACK][2] = 0;
  pal[COLOR_WHITE][0] = pal[COLOR_WHITE][1] = pal[COLOR_WHITE][2] = 63;
  // The 15 ramps of 16 shades end at index 253, which leaves 254 as the one entry between them and
  // COLOR_WHITE.
  pal[254][0] = pal[254][1] = pal[254][2] = 63;
}

// Shade 3 of R_STONE, ramp 1, is 14 + 16 + 3 = 33. The clamp lets callers add or subtract shades
// freely: without it, shade -1 of R_STONE would be index 29, the brightest slate. The ramp itself
// is not checked.
int ramp_colour(RAMP ramp, int shade)
{
  if (shade < 0) shade = 0;
  if (shade >= RAMP_SHADES) shade = RAMP_SHADES - 1;
  return RAMP_BASE + ramp * RAMP_SHADES + shade;
}

// Thresholds for ordered dithering, each of 0 to 15 once. Low and high values alternate between
// neighbours, so the pixels that step up are spread evenly over the 4 by 4 cell instead of
// clumping.
static constexpr int bayer4[4][4] = {
  {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}
};

int dither_colour(RAMP ramp, double v, int x, int y)
{
  // Brightness 0..1 is stretched over shades 0..15. Values outside that range are accepted and
  // held at the ends, which the lighting code uses when a highlight pushes v above 1.
  double s = v * (RAMP_SHADES - 1);
  if (s < 0) s = 0;
  if (s > RAMP_SHADES - 1) s = RAMP_SHADES - 1;
  int i = (int)s;
  double frac = s - i;
  // The fraction decides how many of each 16 pixels take the next shade. With v = 0.5, s is 7.5
  // and 8 > threshold + 0.5 holds for thresholds 0 to 7, so half the pixels get shade 8 and half
  // shade 7. At full brightness the fraction is 0, so i never passes the last shade.
  if (frac * 16 > bayer4[y & 3][x & 3] + 0.5) i++;
  return ramp_colour(ramp, i);
}

// Mixes a position and a seed into 32 bits. The arithmetic is unsigned, so overflow wraps in a
// defined way and negative coordinates work too. The shifts fold high bits down into the low ones,
// which are the bits noise2 keeps.
static uint32_t hash3(int x, int y, int seed)
{
  uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double noise2(int x, int y, int seed)
{
  // The low 16 bits, 0 to 65535, divide to 0..2 and shift to -1..1, both ends included.
  return (hash3(x, y, seed) & 0xFFFF) / 32767.5 - 1.0;
}

// Lattice points lie at whole numbers, so the caller sets the cell size by dividing: passing x /
// 6.0 gives a new random value every 6 pixels and a blend between them.
double smooth_noise(double x, double y, int seed)
{
  // floor instead of a plain cast, which rounds toward zero: -0.5 must belong to cell -1 with a
  // fraction of 0.5, or the pattern would break at zero.
  int x0 = (int)floor(x), y0 = (int)floor(y);
  double fx = x - x0, fy = y - y0;
  // This curve is flat at 0 and at 1, so neighbouring cells join without a visible crease along
  // the lattice lines.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = noise2(x0, y0, seed), b = noise2(x0 + 1, y0, seed);
  double c = noise2(x0, y0 + 1, seed), d = noise2(x0 + 1, y0 + 1, seed);
  // Blends the upper pair of corners along x, then the lower pair, then the two results along y. A
  // blend of values in -1..1 stays in that range.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// ---------------------------------------------------------------- canvas

IMAGE blank_image(int w, int h, int colour)
{
  IMAGE im;
  im.w = w;
  im.h = h;
  im.pixels.assign((size_t)w * h, (uint8_t)colour);
  return im;
}

// Pixels outside the image are dropped, so shapes, outlines and text may run over an edge without
// checks of their own. Only the low 8 bits of the colour are kept.
void put_pixel(IMAGE &im, int x, int y, int colour)
{
  if (x >= 0 && y >= 0 && x < im.w && y < im.h) im.pixels[(size_t)y * im.w + x] = (uint8_t)colour;
}

// Outside the image the result is -1, which no palette index can equal.
int get_pixel(const IMAGE &im, int x, int y)
{
  if (x < 0 || y < 0 || x >= im.w || y >= im.h) return -1;
  return im.pixels[(size_t)y * im.w + x];
}

// Both corners are drawn, so equal corners give one pixel, and a rectangle whose end lies before
// its start draws nothing.
void fill_rect(IMAGE &im, int x0, int y0, int x1, int y1, int colour)
{
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) put_pixel(im, x, y, colour);
}

void paste_image(IMAGE &dst, const IMAGE &src, int x, int y)
{
  for (int j = 0; j < src.h; j++)
    for (int i = 0; i < src.w; i++) {
      // Colour 0 leaves the destination as it was. A picture that needs opaque black has to use
      // COLOR_BLACK instead.
      int c = src.pixels[(size_t)j * src.w + i];
      if (c) put_pixel(dst, x + i, y + j, c);
    }
}

// ---------------------------------------------------------------- font

struct GLYPH {
  char c;
  const char *rows[8];  // 5 columns each; missing rows are blank; row 7 holds descenders
};

static const GLYPH glyphs[] = {
  {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
  {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
  {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
  {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
  {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
  {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
  {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
  {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
  {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
  {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
  {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
  {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
  {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
  {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
  {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
  {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
  {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
  {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
  {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
  {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
  {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
  {'c', {".....", ".....", ".###.", "#....", "#....", "#....", ".###."}},
  {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
  {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
  {'f', {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."}},
  {'g', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
  {'h', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"}},
  {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
  {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
  {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
  {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
  {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},
  {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
  {'p', {".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."}},
  {'q', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#"}},
  {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
  {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
  {'t', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."}},
  {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
  {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
  {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
  {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
  {'y', {".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
  {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
  {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
  {',', {".....", ".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
  {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
  {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
  {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
  {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
  {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
  {'\\', {"#....", "#....", ".#...", "..#..", "...#.", "....#", "....#"}},
  {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
  {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
  {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
  {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
  {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
};

// A null result is not an error: digits, the minus sign and the space have no entry here, and
// glyph_ink copes with the null.
static const GLYPH *find_glyph(char c)
{
  for (const GLYPH &g : glyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// The digits and the minus sign are shared with the game, which prints its numbers in them.
static bool glyph_ink(char c, const GLYPH *g, int col, int row)
{
  if (row < 0 || row >= 8 || col < 0 || col >= FONT_W) return false;
  // The shared digits are tried before the table. Their row limit is tested before the array is
  // read, because they have DIGIT_H rows while the caller asks for 8.
  if (const char *const *digit = digit_glyph(c)) return row < DIGIT_H && digit[row][col] == '#';
  // Rows left out of a glyph's initialiser are null pointers, as row 7 is for letters without a
  // descender.
  if (!g || !g->rows[row]) return false;
  return g->rows[row][col] == '#';
}

int text_width(const char *text, int scale)
{
  int n = (int)strlen(text);
  // The gap after the last character is not counted, which keeps centred text centred: two
  // characters at scale 2 take (2 * 6 - 1) * 2 = 22 pixels. Empty text is handled apart, since the
  // formula would give a negative width.
  return n ? (n * FONT_ADVANCE - 1) * scale : 0;
}

// Each character takes one full advance, even one without a glyph, which simply leaves a blank
// cell. Only ink pixels are written, so the background shows through between the strokes.
void draw_text(IMAGE &im, int x, int y, const char *text, int scale, int colour, INK_FN ink)
{
  for (int i = 0; text[i]; i++) {
    const GLYPH *g = find_glyph(text[i]);
    int gx0 = x + i * FONT_ADVANCE * scale;
    for (int row = 0; row < 8; row++)
      for (int col = 0; col < FONT_W; col++) {
        if (!glyph_ink(text[i], g, col, row)) continue;
        for (int sy = 0; sy < scale; sy++)
          for (int sx = 0; sx < scale; sx++) {
            int px = gx0 + col * scale + sx, py = y + row * scale + sy;
            // The first two arguments restart at every character, so a gradient based on them
            // repeats per letter, while px and py let a pattern run across the whole text.
            int c = ink ? ink(col * scale + sx, row * scale + sy, scale, px, py) : colour;
            put_pixel(im, px, py, c);
          }
      }
  }
}

// The text is drawn eleven times: eight one-pixel offsets, two for the shadow and the face. The
// face has to come last, as the earlier copies overlap it. The result reaches 1 pixel beyond the
// plain text on the left and top and 2 on the right and bottom, so leave that much room.
void draw_text_outlined(IMAGE &im, int x, int y, const char *text, int scale, int colour,
                        int outline, INK_FN ink)
{
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (dx || dy) draw_text(im, x + dx, y + dy, text, scale, outline);
  // A deeper drop shadow toward the lower right, away from the light.
  draw_text(im, x + 1, y + 2, text, scale, outline);
  draw_text(im, x + 2, y + 2, text, scale, outline);
  draw_text(im, x, y, text, scale, colour, ink);
}

// ---------------------------------------------------------------- every bitmap

IMAGE make_bitmap(int index)
{
  // The offset from the first id is passed on as the direction, so the four arrow ids must stay
  // consecutive in the order left, right, up, down.
  if (index >= DAT_ARROW_LEFT && index <= DAT_ARROW_DOWN) return make_arrow(index - DAT_ARROW_LEFT);
  if (index >= DAT_BALL_VERTICAL && index < DAT_BALL_VERTICAL + DAT_BALL_FRAMES)
    return make_ball(false, index - DAT_BALL_VERTICAL);
  if (index >= DAT_BALL_HORIZONTAL && index < DAT_BALL_HORIZONTAL + DAT_BALL_FRAMES)
    return make_ball(true, index - DAT_BALL_HORIZONTAL);
  if (index >= DAT_BOMB && index < DAT_BOMB + DAT_BOMB_FRAMES) return make_bomb(index - DAT_BOMB);
  // The offset is the frame number, counted from 0. make_explosion uses it to index its table of
  // six stages, so DAT_EXPLOSION_FRAMES must not exceed 6 unless that table grows too.
  if (index >= DAT_EXPLOSION && index < DAT_EXPLOSION + DAT_EXPLOSION_FRAMES)
    return make_explosion(index - DAT_EXPLOSION);
  switch (index) {
  case DAT_FLOOR: return make_floor();
  case DAT_BUTTON_PREV: case DAT_BUTTON_QUIT: case DAT_BUTTON_NEXT: case DAT_BUTTON_START:
  case DAT_BUTTON_EDIT: case DAT_BUTTON_REPLAY: case DAT_BUTTON_FAST: case DAT_BUTTON_NORMAL:
  case DAT_BUTTON_RESET:
    return make_button(index);
  case DAT_DEFLECT_DOWN_RIGHT: return make_deflector(true);
  case DAT_DEFLECT_UP_RIGHT: return make_deflector(false);
  case DAT_HOLE_FILLED: return make_hole(true);
  case DAT_HOLE: return make_hole(false);
  case DAT_STATUS_RUNNING: case DAT_STATUS_SOLVED: case DAT_STATUS_FAILED: return make_status(index);
  case DAT_CREDITS_FRAME: return make_credits_frame();
  case DAT_RAMP: return make_ramp();
  case DAT_POINTER: return make_pointer();
  case DAT_PIT: return make_pit();
  case DAT_SHADOW: return make_shadow();
  case DAT_WALL: return make_wall();
  case DAT_BRICK: return make_brick();
  // An index without artwork still yields a valid image, a single pixel of the transparent colour.
  default: return blank_image(1, 1, 0);
  }
}
