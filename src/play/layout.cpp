// What a point on the screen is over.
#include "layout.h"

// Rounds towards minus infinity, so that the margin above row 0's ground is row -1, not row 0.
static int floor_div(int a, int b)
{
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

HIT hit_test(int x, int y, bool solved)
{
  if (!rect_holds({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, x, y)) return {HIT_NOTHING, 0, 0};
  if (rect_holds(BOARD_AREA, x, y))
    return {HIT_BOARD, floor_div(x - BOARD_X, CELL_W), floor_div(y - BOARD_Y, CELL_H)};
  if (rect_holds(PALETTE_STRIP, x, y)) return {HIT_PALETTE, (x - PALETTE_STRIP.x) / PALETTE_SLOT_W, 0};

  static const struct {
    RECT rect;
    HIT_KIND kind;
  } buttons[] = {
    {RUN_BUTTON, HIT_RUN},   {REPLAY_BUTTON, HIT_REPLAY},         {RESET_BUTTON, HIT_RESET},
    {PREV_BUTTON, HIT_PREV}, {LEVEL_NUMBER, HIT_LEVEL_NUMBER}, {NEXT_BUTTON, HIT_NEXT},
    {QUIT_BUTTON, HIT_QUIT},
  };
  for (const auto &b : buttons) {
    if (!rect_holds(b.rect, x, y)) continue;
    if (b.kind == HIT_REPLAY && !solved) return {HIT_RESET, 0, 0};
    return {b.kind, 0, 0};
  }
  return {HIT_NOTHING, 0, 0};
}
