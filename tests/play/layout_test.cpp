// The screen's layout: every pixel of the status bar belongs to one item, and the board's cells
// read back from their own pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout.h"

namespace {

TEST(Layout, EveryPixelOfTheBarIsInOneItemAndHitsIt)
{
  struct ITEM {
    RECT rect;
    HIT_KIND kind;
    int index;
  };
  std::vector<ITEM> items;
  for (int k = 0; k < TILE_KINDS; k++) items.push_back({palette_slot(k), HIT_PALETTE, k});
  for (const ITEM &i : std::vector<ITEM>{{RUN_BUTTON, HIT_RUN, 0},     {RESET_BUTTON, HIT_RESET, 0},
                                         {PREV_BUTTON, HIT_PREV, 0},   {LEVEL_NUMBER, HIT_LEVEL_NUMBER, 0},
                                         {NEXT_BUTTON, HIT_NEXT, 0},   {QUIT_BUTTON, HIT_QUIT, 0}})
    items.push_back(i);

  for (int y = STATUS_BAR.y; y < STATUS_BAR.y + STATUS_BAR.h; y++) {
    for (int x = STATUS_BAR.x; x < STATUS_BAR.x + STATUS_BAR.w; x++) {
      const ITEM *in = nullptr;
      int n = 0;
      for (const ITEM &i : items)
        if (rect_holds(i.rect, x, y)) {
          in = &i;
          n++;
        }
      ASSERT_EQ(n, 1) << x << ", " << y;
      HIT h = hit_test(x, y, false);
      ASSERT_EQ(h.kind, in->kind) << x << ", " << y;
      if (h.kind == HIT_PALETTE) {
        ASSERT_EQ(h.x, in->index) << x << ", " << y;
      }

      // After a solved run the reset place splits in two, and nothing else changes.
      HIT solved = hit_test(x, y, true);
      if (rect_holds(REPLAY_BUTTON, x, y)) {
        ASSERT_TRUE(rect_holds(RESET_BUTTON, x, y));
        ASSERT_EQ(solved.kind, HIT_REPLAY) << x << ", " << y;
      } else {
        ASSERT_EQ(solved.kind, h.kind) << x << ", " << y;
      }
    }
  }
  // The two halves of the split are the whole reset place.
  EXPECT_EQ(REPLAY_BUTTON.h + EDIT_BUTTON.h, RESET_BUTTON.h);
  EXPECT_EQ(EDIT_BUTTON.y, REPLAY_BUTTON.y + REPLAY_BUTTON.h);
}

TEST(Layout, BoardPixelsHitTheirCell)
{
  for (int r = 0; r < BOARD_H; r++) {
    for (int c = 0; c < BOARD_W; c++) {
      SCOPED_TRACE(std::to_string(c) + ", " + std::to_string(r));
      const int corners[4][2] = {{0, 0}, {CELL_W - 1, 0}, {0, CELL_H - 1}, {CELL_W - 1, CELL_H - 1}};
      for (const auto &d : corners) {
        HIT h = hit_test(cell_x(c) + d[0], cell_y(r) + d[1], false);
        EXPECT_EQ(h.kind, HIT_BOARD);
        EXPECT_EQ(h.x, c);
        EXPECT_EQ(h.y, r);
      }
    }
  }
  // The margin above row 0's ground is off the board, the bar's first line is not the board's.
  HIT margin = hit_test(100, 0, false);
  EXPECT_EQ(margin.kind, HIT_BOARD);
  EXPECT_LT(margin.y, 0);
  EXPECT_EQ(cell_y(BOARD_H), STATUS_BAR.y);
  EXPECT_EQ(cell_x(BOARD_W), SCREEN_WIDTH);
}

TEST(Layout, OffTheScreenHitsNothing)
{
  const int points[][2] = {{-1, 0}, {0, -1}, {SCREEN_WIDTH, 0}, {0, SCREEN_HEIGHT}, {-5, 470}, {700, 440}};
  for (const auto &p : points) {
    EXPECT_EQ(hit_test(p[0], p[1], false).kind, HIT_NOTHING) << p[0] << ", " << p[1];
    EXPECT_EQ(hit_test(p[0], p[1], true).kind, HIT_NOTHING) << p[0] << ", " << p[1];
  }
}

}  // namespace
