// orvane.dat loaded through Allegro as the game loads it: types, sizes, transparency, palette.
#include "datids.h"
#include <allegro.h>
#include <aldumb.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

DATAFILE *dat;
PALETTE pal;

class DataFile : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    dumb_register_dat_it(DUMB_DAT_IT);
    dat = load_datafile(ORVANE_DAT);
    ASSERT_NE(dat, nullptr) << ORVANE_DAT;
    memcpy(pal, dat[DAT_GAME_PALETTE].dat, sizeof pal);
  }
  void SetUp() override { ASSERT_NE(dat, nullptr) << "orvane.dat did not load"; }
  static void TearDownTestSuite()
  {
    if (dat) unload_datafile(dat);
    dat = nullptr;
    dumb_exit();
  }
};

BITMAP *bmp(int i) { return static_cast<BITMAP *>(dat[i].dat); }

double lum(const RGB &c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

struct SIZE_CASE { int first, last, w, h; };

// The size of every bitmap, from where the game draws it.
const SIZE_CASE sizes[] = {
  {DAT_ARROW_LEFT, DAT_ARROW_DOWN, 24, 11},
  {DAT_BALL_VERTICAL, DAT_BALL_HORIZONTAL + DAT_BALL_FRAMES - 1, 24, 24},
  {DAT_FLOOR, DAT_FLOOR, 32, 28},
  {DAT_BOMB, DAT_BOMB + DAT_BOMB_FRAMES - 1, 32, 40},
  {DAT_BUTTON_PREV, DAT_BUTTON_PREV, 24, 16},
  {DAT_BUTTON_QUIT, DAT_BUTTON_QUIT, 40, 16},
  {DAT_BUTTON_NEXT, DAT_BUTTON_NEXT, 24, 16},
  {DAT_BUTTON_START, DAT_BUTTON_START, 80, 32},
  {DAT_BUTTON_EDIT, DAT_BUTTON_REPLAY, 40, 16},
  {DAT_BUTTON_FAST, DAT_BUTTON_NORMAL, 80, 32},
  {DAT_BUTTON_RESET, DAT_BUTTON_RESET, 40, 32},
  {DAT_DEFLECT_DOWN_RIGHT, DAT_DEFLECT_UP_RIGHT, 32, 28},
  {DAT_EXPLOSION, DAT_EXPLOSION + DAT_EXPLOSION_FRAMES - 1, 32, 38},
  {DAT_HOLE_FILLED, DAT_HOLE, 32, 28},
  {DAT_STATUS_RUNNING, DAT_STATUS_SOLVED, 520, 48},
  {DAT_STATUS_FAILED, DAT_STATUS_FAILED, 520, 48},
  {DAT_RAMP, DAT_RAMP, 32, 28},
  {DAT_PIT, DAT_PIT, 32, 28},
  {DAT_SHADOW, DAT_SHADOW, 24, 24},
  {DAT_WALL, DAT_BRICK, 32, 40},
};

// Ground tiles and raised blocks cover their whole footprint: the board is never cleared under
// them, so a hole in one would show the previous frame.
const int opaque[] = {DAT_FLOOR, DAT_DEFLECT_DOWN_RIGHT, DAT_DEFLECT_UP_RIGHT, DAT_HOLE_FILLED,
                      DAT_HOLE, DAT_RAMP, DAT_PIT, DAT_WALL, DAT_BRICK};

int count_nonzero(BITMAP *b)
{
  int n = 0;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) n += getpixel(b, x, y) != 0;
  return n;
}

bool same_pixels(BITMAP *a, BITMAP *b)
{
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++)
      if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
  return true;
}

TEST_F(DataFile, HoldsEightyOneObjectsOfTheirTypes)
{
  int n = 0;
  while (dat[n].type != DAT_END) n++;
  ASSERT_EQ(n, DAT_COUNT);
  for (int i = 0; i < DAT_COUNT; i++) {
    int want = i <= DAT_BRICK ? DAT_BITMAP : i <= DAT_SND_TONE ? DAT_SAMPLE : i == DAT_MUSIC ? DUMB_DAT_IT : DAT_PALETTE;
    EXPECT_EQ(dat[i].type, want) << "object " << i;
  }
}

TEST_F(DataFile, EveryBitmapIsEightBitAtItsSize)
{
  std::set<int> seen;
  for (const SIZE_CASE &s : sizes)
    for (int i = s.first; i <= s.last; i++) {
      seen.insert(i);
      BITMAP *b = bmp(i);
      EXPECT_EQ(bitmap_color_depth(b), 8) << "bitmap " << i;
      EXPECT_EQ(b->w, s.w) << "bitmap " << i;
      EXPECT_EQ(b->h, s.h) << "bitmap " << i;
    }
  // The credits frame: 48 high, and narrow enough that a 26-character line of the 8-pixel font,
  // centred between its right edge and x 520, clears it.
  BITMAP *frame = bmp(DAT_CREDITS_FRAME);
  EXPECT_EQ(frame->h, 48);
  EXPECT_GE(frame->w, 120);
  EXPECT_LE((frame->w + 520) / 2 - 26 * 8 / 2, 520 - 8) ;
  EXPECT_GE((frame->w + 520) / 2 - 26 * 8 / 2, frame->w);
  // The pointer: small, its hot spot (top-left pixel) part of the arrow.
  BITMAP *ptr = bmp(DAT_POINTER);
  EXPECT_LE(ptr->w, 32);
  EXPECT_LE(ptr->h, 32);
  EXPECT_NE(getpixel(ptr, 0, 0), 0);
  seen.insert(DAT_CREDITS_FRAME);
  seen.insert(DAT_POINTER);
  EXPECT_EQ(seen.size(), (size_t)DAT_BRICK + 1) << "a bitmap index has no size check";
}

TEST_F(DataFile, GroundAndBlocksAreOpaque)
{
  for (int i : opaque) {
    BITMAP *b = bmp(i);
    EXPECT_EQ(count_nonzero(b), b->w * b->h) << "bitmap " << i << " has transparent pixels";
  }
}

TEST_F(DataFile, SpritesAreTransparentAroundTheirShapes)
{
  std::vector<int> sprites;
  for (int i = DAT_ARROW_LEFT; i < DAT_BALL_HORIZONTAL + DAT_BALL_FRAMES; i++) sprites.push_back(i);
  for (int i = 0; i < DAT_BOMB_FRAMES; i++) sprites.push_back(DAT_BOMB + i);
  for (int i = 0; i < DAT_EXPLOSION_FRAMES; i++) sprites.push_back(DAT_EXPLOSION + i);
  for (int i : sprites) {
    BITMAP *b = bmp(i);
    int w = b->w - 1, h = b->h - 1;
    EXPECT_EQ(getpixel(b, 0, 0), 0) << "bitmap " << i;
    EXPECT_EQ(getpixel(b, w, 0), 0) << "bitmap " << i;
    EXPECT_EQ(getpixel(b, 0, h), 0) << "bitmap " << i;
    EXPECT_EQ(getpixel(b, w, h), 0) << "bitmap " << i;
    int n = count_nonzero(b);
    EXPECT_GT(n, b->w * b->h / 20) << "bitmap " << i << " is nearly empty";
    EXPECT_LT(n, b->w * b->h) << "bitmap " << i;
  }
  BITMAP *ptr = bmp(DAT_POINTER);
  EXPECT_EQ(getpixel(ptr, ptr->w - 1, 0), 0);
  EXPECT_EQ(getpixel(ptr, ptr->w - 1, ptr->h - 1), 0);
  EXPECT_EQ(getpixel(ptr, 0, ptr->h - 1), 0);
}

TEST_F(DataFile, ShadowIsLightLevelsOnFullLight)
{
  BITMAP *s = bmp(DAT_SHADOW);
  EXPECT_EQ(getpixel(s, 0, 0), 255);
  EXPECT_EQ(getpixel(s, s->w - 1, 0), 255);
  EXPECT_EQ(getpixel(s, 0, s->h - 1), 255);
  EXPECT_EQ(getpixel(s, s->w - 1, s->h - 1), 255);
  int darkest = 255, full = 0;
  for (int y = 0; y < s->h; y++)
    for (int x = 0; x < s->w; x++) {
      int v = getpixel(s, x, y);
      darkest = std::min(darkest, v);
      full += v == 255;
    }
  EXPECT_LT(darkest, 160) << "the shadow hardly darkens";
  EXPECT_GT(darkest, 32) << "the shadow is a black hole";
  EXPECT_GT(full, s->w * s->h / 3) << "the shadow fills its box";
}

// A ball keeps its outline while its surface turns, and no two frames of a turn are alike, so
// that rolling forwards and backwards look different.
TEST_F(DataFile, BallsRollVisibly)
{
  for (int base : {DAT_BALL_VERTICAL, DAT_BALL_HORIZONTAL}) {
    for (int i = 0; i < DAT_BALL_FRAMES; i++) {
      BITMAP *a = bmp(base + i);
      for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
          ASSERT_EQ(getpixel(a, x, y) == 0, getpixel(bmp(DAT_BALL_VERTICAL), x, y) == 0)
              << "frame " << base + i << " changes the outline at " << x << "," << y;
      for (int j = i + 1; j < DAT_BALL_FRAMES; j++)
        EXPECT_FALSE(same_pixels(a, bmp(base + j))) << "frames " << base + i << " and " << base + j;
    }
  }
}

TEST_F(DataFile, BombPulsesAndExplosionGrowsThenFades)
{
  for (int i = 0; i < DAT_BOMB_FRAMES; i++)
    for (int j = i + 1; j < DAT_BOMB_FRAMES; j++)
      EXPECT_FALSE(same_pixels(bmp(DAT_BOMB + i), bmp(DAT_BOMB + j))) << i << " " << j;
  // Light of a frame: the summed brightness of its pixels.
  auto light = [](int i) {
    BITMAP *b = bmp(i);
    double sum = 0;
    for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
        if (int c = getpixel(b, x, y)) sum += lum(pal[c]);
    return sum;
  };
  EXPECT_LT(count_nonzero(bmp(DAT_EXPLOSION)), count_nonzero(bmp(DAT_EXPLOSION + 1)));
  EXPECT_LT(count_nonzero(bmp(DAT_EXPLOSION + 1)), count_nonzero(bmp(DAT_EXPLOSION + 2)));
  int last = DAT_EXPLOSION + DAT_EXPLOSION_FRAMES - 1;
  EXPECT_LT(light(last), light(DAT_EXPLOSION + 2) / 3) << "the last frame does not fade";
  EXPECT_LT(light(last), light(last - 1));
}

TEST_F(DataFile, PaletteRolesHold)
{
  for (int i = 0; i < PAL_SIZE; i++) {
    EXPECT_LE(pal[i].r, 63) << i;
    EXPECT_LE(pal[i].g, 63) << i;
    EXPECT_LE(pal[i].b, 63) << i;
  }
  double bg = lum(pal[COLOR_BACKGROUND]);
  EXPECT_LT(bg, 10) << "the status bar is not dark";
  EXPECT_GT(lum(pal[COLOR_NUMBER]) - bg, 35) << "numbers do not stand out";
  EXPECT_GT(lum(pal[COLOR_CREDITS]) - bg, 35) << "credit lines do not stand out";
  EXPECT_GT(lum(pal[COLOR_EXHAUSTED]) - bg, 8) << "an exhausted count is invisible";
  EXPECT_LT(lum(pal[COLOR_EXHAUSTED]), lum(pal[COLOR_NUMBER]) - 15) << "an exhausted count looks live";
  // The pulse rises step by step, evenly, and the count printed over it stays readable.
  double first = lum(pal[COLOR_PULSE]), top = lum(pal[COLOR_PULSE + 8]);
  double step = (top - first) / 8;
  EXPECT_GT(step, 1.5);
  for (int i = 0; i < 8; i++) {
    double d = lum(pal[COLOR_PULSE + i + 1]) - lum(pal[COLOR_PULSE + i]);
    EXPECT_GT(d, step * 0.5) << "pulse step " << i;
    EXPECT_LT(d, step * 2.0) << "pulse step " << i;
  }
  EXPECT_GT(lum(pal[COLOR_NUMBER]) - top, 15) << "a count on the brightest pulse is unreadable";
  EXPECT_GT(first - bg, 3) << "the dimmest pulse vanishes into the bar";
}

// The game dims icons with the light table at level 128 and darkens the ground under a ball
// with the shadow's levels. Each picture's pixels must find near matches there, or dimmed
// pictures turn into blotches of other colours. Rare highlight pixels may stray; most may not.
TEST_F(DataFile, ColoursDimWellThroughTheLightTable)
{
  static COLOR_MAP table;
  create_light_table(&table, pal, 0, 0, 0, nullptr);
  auto error = [](int c, int level) {
    const RGB &want = pal[c];
    const RGB &got = pal[table.data[level][c]];
    double dr = got.r - want.r * level / 255.0, dg = got.g - want.g * level / 255.0,
           db = got.b - want.b * level / 255.0;
    // Weighted by the eye's sensitivity, as the library's own best-fit search is.
    return sqrt(0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db);
  };
  const int ground[] = {DAT_FLOOR, DAT_DEFLECT_DOWN_RIGHT, DAT_DEFLECT_UP_RIGHT, DAT_HOLE_FILLED,
                        DAT_HOLE, DAT_RAMP, DAT_PIT};
  for (int i = 0; i <= DAT_BRICK; i++) {
    if (i == DAT_SHADOW) continue;
    std::vector<int> levels = {128};
    for (int g : ground)
      if (g == i) levels = {96, 128, 160, 192, 224};
    for (int level : levels) {
      BITMAP *b = bmp(i);
      std::vector<double> errors;
      for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
          if (int c = getpixel(b, x, y)) errors.push_back(error(c, level));
      std::sort(errors.begin(), errors.end());
      double sum = 0;
      for (double e : errors) sum += e;
      EXPECT_LT(sum / errors.size(), 2.5) << "bitmap " << i << " at level " << level;
      EXPECT_LT(errors[errors.size() * 95 / 100], 4.0) << "bitmap " << i << " at level " << level;
    }
  }
}

// Tiles must differ in the pattern of light and dark, not only in hue, so that every kind can
// be told apart without colour vision.
TEST_F(DataFile, TileKindsDifferInBrightnessPattern)
{
  const int tiles[] = {DAT_FLOOR, DAT_DEFLECT_DOWN_RIGHT, DAT_DEFLECT_UP_RIGHT, DAT_HOLE_FILLED,
                       DAT_HOLE, DAT_RAMP, DAT_PIT};
  auto differ = [](int a, int b) {
    BITMAP *p = bmp(a), *q = bmp(b);
    double sum = 0;
    for (int y = 0; y < p->h; y++)
      for (int x = 0; x < p->w; x++) sum += fabs(lum(pal[getpixel(p, x, y)]) - lum(pal[getpixel(q, x, y)]));
    return sum / (p->w * p->h);
  };
  for (int a : tiles) {
    for (int b : tiles)
      if (a < b) {
        EXPECT_GT(differ(a, b), 3.0) << "tiles " << a << " and " << b;
      }
  }
  EXPECT_GT(differ(DAT_WALL, DAT_BRICK), 3.0);
}

}  // namespace
