// The frame: the board, the status bar with its palette and buttons, the credits and the pointer.
#include "status.h"

#include "surface.h"

#include <cstdio>

#include "draw.h"
#include "datids.h"
#include "digits.h"
#include "layout.h"
#include "play.h"
#include "timeloop.h"

static const char *const credits[] = {
  "",
  "Thank you for playing",
  "",
  "Orvane",
  "",
  "Made by the Orvane team",
  "as a puzzle for everyone",
  "who likes to think ahead",
  "",
  "",  // the game has no web site of its own
  "",
  "Written in C++17",
  "on Allegro 4 and DUMB.",
  "Every picture is drawn",
  "by code, pixel by pixel,",
  "and the music and sounds",
  "are composed and mixed",
  "by code as well.",
  "",
  "This game uses",
  "",
  "Allegro",
  "liballeg.org",
  "",
  "DUMB",
  "dumb.sourceforge.net",
  "",
  "May every hole be filled",
  "and every chain go off!",
  "",
  "and",
  "",
  "UNTIL NEXT TIME!",
  "",
  "The Orvane team",
  "See readme.txt for",
  "contact details",
  "and instructions on",
  "designing your own levels!",
  nullptr
};

static_assert(sizeof credits / sizeof credits[0] == 40, "39 credit lines and the end marker");

static void plain(SURFACE *s, int id, int x, int y)
{
  s->calls->sprite(s, &s->pictures[id], x, y);
}

static void dimmed(SURFACE *s, int id, int x, int y)
{
  s->calls->lit_sprite(s, &s->pictures[id], x, y, DIMMED_LEVEL);
}

// 4, 5, ... 11, then 12, 11, ... 5 over 64 ticks, each held 4 ticks.
static int pulse_colour(int t)
{
  if (t & 32) return COLOR_PULSE + 8 - ((t & 31) >> 2);
  return COLOR_PULSE + ((t & 31) >> 2);
}

// A tile kind as the palette and the pointer show it: its tile, and a ball's arrows or the eraser
// over it. The eraser is a block of rubber in a paper sleeve lying across the floor, a drawing of
// the drawing layer's own, as the data file has no picture of it (an explosion would read as a bomb
// going off).
static void draw_tile_and_sprite(SURFACE *s, bool dim, int tile, int x, int y)
{
  draw_tile(s, dim, static_cast<unsigned char>(tile), 0, 0, x, y, logic_time);
  if (tile == CELL_EMPTY) {
    s->calls->eraser(s, x, y, dim);
  } else if (tile >= CELL_BALL_LEFT && tile <= CELL_BALL_DOWN) {
    // The kind doubles as the column, so the four ball buttons' arrows bob in a wave.
    draw_ball_or_explosion(s, dim, DRAW_BALL_SIDEWAYS | DRAW_BALL_UP | DRAW_BALL_DOWN | DRAW_ARROWS,
                           static_cast<unsigned char>(tile), tile, 0, x, y, 0, logic_time, 0);
  }
}

static void draw_credits(SURFACE *s, int scroll)
{
  int x1, y1, x2, y2;
  s->calls->get_clip(s, &x1, &y1, &x2, &y2);
  s->calls->set_clip(s, x1, STATUS_BAR.y, x2, y2);
  int centre = (s->pictures[DAT_CREDITS_FRAME].w + RUN_BUTTON.x) >> 1;
  for (int i = 0; credits[i]; i++)
    s->calls->text_centre(s, credits[i], centre, SCREEN_HEIGHT + 10 * i - (scroll >> 3), COLOR_CREDITS);
  s->calls->set_clip(s, x1, 0, x2, y2);
  plain(s, DAT_CREDITS_FRAME, PALETTE_STRIP.x, PALETTE_STRIP.y);
}

static void draw_running_bar(SURFACE *s, const PLAY_STATE *ps)
{
  plain(s, ps->flags & PLAY_FAST ? DAT_BUTTON_FAST : DAT_BUTTON_NORMAL, RUN_BUTTON.x, RUN_BUTTON.y);
  if (ps->flags & PLAY_SOLVED) {
    if (ps->flags & PLAY_CREDITS)
      draw_credits(s, ps->credits_scroll);
    else
      plain(s, DAT_STATUS_SOLVED, PALETTE_STRIP.x, PALETTE_STRIP.y);
    plain(s, DAT_BUTTON_REPLAY, REPLAY_BUTTON.x, REPLAY_BUTTON.y);
    plain(s, DAT_BUTTON_EDIT, EDIT_BUTTON.x, EDIT_BUTTON.y);
  } else {
    plain(s, ps->flags & PLAY_FAILED ? DAT_STATUS_FAILED : DAT_STATUS_RUNNING, PALETTE_STRIP.x, PALETTE_STRIP.y);
    plain(s, DAT_BUTTON_RESET, RESET_BUTTON.x, RESET_BUTTON.y);
  }
}

// A number in the pixel font of the pictures, its last column just left of x = right.
static void print_number_right(SURFACE *s, int right, int y, int value, int colour)
{
  char text[16];
  int n = snprintf(text, sizeof text, "%d", value);
  int x = right - (n * DIGIT_ADVANCE - 1);
  for (int i = 0; i < n; i++, x += DIGIT_ADVANCE) {
    const char *const *glyph = digit_glyph(text[i]);
    for (int row = 0; glyph && row < DIGIT_H; row++)
      for (int col = 0; col < DIGIT_W; col++)
        if (glyph[row][col] == '#') s->calls->pixel(s, x + col, y + row, colour);
  }
}

static void draw_editing_bar(SURFACE *s, const PLAY_STATE *ps)
{
  for (int i = 0; i < TILE_KINDS; i++) {
    const RECT slot = palette_slot(i);
    if (i == ps->current_tile)
      s->calls->rect_fill(s, slot.x, slot.y, slot.x + slot.w - 1, slot.y + slot.h - 1, pulse_colour(logic_time));
    // The tile's ground a little into the slot, its stock right-aligned under it.
    draw_tile_and_sprite(s, ps->tile_count[i] == 0, i, slot.x + 4, slot.y - 2);
    print_number_right(s, slot.x + 36, slot.y + 40, ps->tile_count[i], ps->tile_count[i] ? COLOR_NUMBER : COLOR_EXHAUSTED);
  }
  if (ps->ball_and_hole_count)
    plain(s, DAT_BUTTON_START, RUN_BUTTON.x, RUN_BUTTON.y);
  else
    dimmed(s, DAT_BUTTON_START, RUN_BUTTON.x, RUN_BUTTON.y);
  plain(s, DAT_BUTTON_RESET, RESET_BUTTON.x, RESET_BUTTON.y);
}

void draw_frame(SURFACE *s, PLAY_STATE *ps)
{
  if (ps->game) {
    draw_level(s, ps->game, ps->game->top, logic_time);
    draw_running_bar(s, ps);
  } else {
    draw_level(s, nullptr, ps->grid, logic_time);
    draw_editing_bar(s, ps);
  }

  // Right-aligned a little inside its place.
  print_number_right(s, LEVEL_NUMBER.x + 28, LEVEL_NUMBER.y + 4, ps->level_number, COLOR_NUMBER);
  if (ps->level->prev)
    plain(s, DAT_BUTTON_PREV, PREV_BUTTON.x, PREV_BUTTON.y);
  else
    dimmed(s, DAT_BUTTON_PREV, PREV_BUTTON.x, PREV_BUTTON.y);
  if (ps->level_number >= ps->max_level)
    dimmed(s, DAT_BUTTON_NEXT, NEXT_BUTTON.x, NEXT_BUTTON.y);
  else
    plain(s, DAT_BUTTON_NEXT, NEXT_BUTTON.x, NEXT_BUTTON.y);
  plain(s, DAT_BUTTON_QUIT, QUIT_BUTTON.x, QUIT_BUTTON.y);
}

void draw_frame_and_pointer(SURFACE *s, PLAY_STATE *ps)
{
  const int mx = ps->pointer_x, my = ps->pointer_y;
  draw_frame(s, ps);
  // The tile a click would place follows the pointer over the board, dimmed.
  if (!ps->game && my < STATUS_BAR.y && ps->current_tile != -1)
    draw_tile_and_sprite(s, true, ps->current_tile, mx + 8, my + 8);
  plain(s, DAT_POINTER, mx, my);
}
