// Drawing test support: Allegro without a display, the real data file, and swappable test art.
#ifndef DRAW_FIXTURE_H
#define DRAW_FIXTURE_H

#include "desktop_frame.h"
#include "draw.h"
#include "game.h"

#include "datids.h"
#include "media.h"
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Brings Allegro up once per test program, without a display, and the media as the game does.
class DrawEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    ASSERT_TRUE(start_headless());
    char why[200];
    ASSERT_TRUE(open_media(ORVANE_DAT, why, sizeof why)) << ORVANE_DAT << ": " << why;
  }
  void TearDown() override
  {
    close_media();
    stop_headless();
  }
};

// Replaces the data file's pictures by plain boxes of chosen colours, so that a test can tell
// by one pixel which object was drawn where. Every picture starts invisible (all colour 0) and
// the shadow starts as a no-op (all 255); the real data file comes back on destruction.
class TestArt {
public:
  TestArt() : real_(dat)
  {
    std::memcpy(copy_, real_, sizeof copy_);
    for (int id = 0; id < DAT_COUNT; id++)
      if (copy_[id].type == DAT_BITMAP) set(id, 1, 1, 0);
    set(DAT_SHADOW, 1, 1, 255);
    dat = copy_;
  }
  ~TestArt()
  {
    dat = real_;
    for (BITMAP *b : made_) destroy_bitmap(b);
  }
  TestArt(const TestArt &) = delete;
  TestArt &operator=(const TestArt &) = delete;

  BITMAP *set(int id, int w, int h, int colour)
  {
    BITMAP *b = create_bitmap(w, h);
    clear_to_color(b, colour);
    made_.push_back(b);
    copy_[id].dat = b;
    return b;
  }

  // The picture of id in the data file that was in place before this one.
  const BITMAP *before(int id) const { return static_cast<const BITMAP *>(real_[id].dat); }

private:
  DATAFILE *real_;
  DATAFILE copy_[DAT_COUNT + 1];
  std::vector<BITMAP *> made_;
};

// The Allegro surface over the buffer, with the pictures in place at the call (test art included).
inline SURFACE *on_buffer()
{
  static SURFACE s;
  s = buffer_surface();
  return &s;
}

// A colour that the half-brightness level of the light table changes, searched from `from` up,
// so that a test can tell a dimmed sprite from a plain one.
inline int dimmable_colour(int from)
{
  for (int c = from; c < 255; c++)
    if (light_table.data[128][c] != c) return c;
  return -1;
}

// A background colour that a shadow level of 100 and of 0 both visibly change, outside the
// palette roles and the test art's colours (100..199).
inline int shaded_background()
{
  auto clear_of_art = [](int c) { return c < 100 || c > 199; };
  for (int c = 13; c < 100; c++) {
    int half = light_table.data[100][c], dark = light_table.data[0][c];
    if (half != c && dark != c && clear_of_art(half) && clear_of_art(dark)) return c;
  }
  return -1;
}

// The bounding box of the pixels of one colour.
struct BOX {
  int x0, y0, x1, y1;
  bool empty() const { return x1 < x0; }
};

inline BOX find_colour(BITMAP *b, int colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
  if (x1 < 0) x1 = b->w - 1;
  if (y1 < 0) y1 = b->h - 1;
  BOX box = {1 << 20, 1 << 20, -1, -1};
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++)
      if (getpixel(b, x, y) == colour) {
        if (x < box.x0) box.x0 = x;
        if (y < box.y0) box.y0 = y;
        if (x > box.x1) box.x1 = x;
        if (y > box.y1) box.y1 = y;
      }
  return box;
}

inline int count_colour(BITMAP *b, int colour, int x0, int y0, int x1, int y1)
{
  int n = 0;
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++)
      if (getpixel(b, x, y) == colour) n++;
  return n;
}

// A running board built by hand: every cell floor unless set.
struct TestGame {
  GAME game;
  std::vector<FLYING_BALL> nodes;

  TestGame()
  {
    std::memset(&game, 0, sizeof game);
    nodes.reserve(16);
  }
  void put(int c, int r, int top, int under = CELL_EMPTY)
  {
    game.top[c + BOARD_W * r] = static_cast<unsigned char>(top);
    game.under[c + BOARD_W * r] = static_cast<unsigned char>(under);
  }
  // Pushes at the head of the list, as a launch does.
  void fly(int x, int y, int direction, int air_time)
  {
    nodes.push_back(FLYING_BALL{game.flying, static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                static_cast<unsigned char>(air_time), static_cast<unsigned char>(direction)});
    game.flying = &nodes.back();
  }
};

#endif
