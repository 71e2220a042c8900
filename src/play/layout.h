// Where things are on the 640 x 480 screen: the board's cells, the status bar with its palette and
// buttons, and what a point is over. Drawing aims from these rectangles and clicks are read by them.
#ifndef LAYOUT_H
#define LAYOUT_H

#include "game.h"

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// A box of w x h pixels from (x, y).
struct RECT {
  int x, y, w, h;
};

constexpr bool rect_holds(RECT r, int x, int y)
{
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Board cell (c, r) has its ground in the CELL_W x CELL_H box at (cell_x(c), cell_y(r)). A tile is
// drawn from its top, TILE_RISE above its ground, as walls and bricks stand that high; the board
// starts that far down so that the top row's walls fit on the screen.
constexpr int CELL_W = 32;
constexpr int CELL_H = 28;
constexpr int TILE_RISE = 12;
constexpr int BOARD_X = 0;
constexpr int BOARD_Y = TILE_RISE;

constexpr int cell_x(int c) { return BOARD_X + CELL_W * c; }
constexpr int cell_y(int r) { return BOARD_Y + CELL_H * r; }

// The status bar under the board; everything above it takes board clicks.
constexpr RECT STATUS_BAR = {0, 432, SCREEN_WIDTH, SCREEN_HEIGHT - 432};
constexpr RECT BOARD_AREA = {0, 0, SCREEN_WIDTH, STATUS_BAR.y};

// While editing, one slot per tile kind from the left: the kind, its stock below it. The same strip
// shows the run's state or the credits while a board runs.
constexpr int PALETTE_SLOT_W = 40;
constexpr RECT PALETTE_STRIP = {0, STATUS_BAR.y, TILE_KINDS * PALETTE_SLOT_W, STATUS_BAR.h};
constexpr RECT palette_slot(int kind) { return {PALETTE_STRIP.x + PALETTE_SLOT_W * kind, PALETTE_STRIP.y, PALETTE_SLOT_W, PALETTE_STRIP.h}; }

// The buttons right of the palette: start or the speed, and reset or stop, in the upper row; after
// a solved run the reset place is split into replay above back-to-editing. The lower row: previous
// level, the level's number, next level, quit.
constexpr RECT RUN_BUTTON = {520, 432, 80, 32};
constexpr RECT RESET_BUTTON = {600, 432, 40, 32};
constexpr RECT REPLAY_BUTTON = {600, 432, 40, 16};
constexpr RECT EDIT_BUTTON = {600, 448, 40, 16};
constexpr RECT PREV_BUTTON = {520, 464, 24, 16};
constexpr RECT LEVEL_NUMBER = {544, 464, 32, 16};
constexpr RECT NEXT_BUTTON = {576, 464, 24, 16};
constexpr RECT QUIT_BUTTON = {600, 464, 40, 16};
static_assert(PALETTE_STRIP.x + PALETTE_STRIP.w == RUN_BUTTON.x && RESET_BUTTON.x + RESET_BUTTON.w == SCREEN_WIDTH,
              "the palette and the buttons fill the bar's width");

enum HIT_KIND {
  HIT_NOTHING,       // off the screen
  HIT_BOARD,         // cell (x, y) of the hit; a row or column off the board when above row 0's ground
  HIT_PALETTE,       // the slot of kind x
  HIT_RUN,
  HIT_REPLAY,        // only after a solved run; the reset button otherwise
  HIT_RESET,         // reset, stop, or back to editing after a solved run
  HIT_PREV,
  HIT_LEVEL_NUMBER,
  HIT_NEXT,
  HIT_QUIT
};

struct HIT {
  HIT_KIND kind;
  int x, y;
};

// What the point (x, y) is over; solved says the run on the board has ended solved, which splits
// the reset button in two.
HIT hit_test(int x, int y, bool solved);

#endif
