// The frame: the board, the status bar with its palette and buttons, the credits and the pointer.
#include "status.h"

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

static BITMAP *sprite(int id)
{
  return static_cast<BITMAP *>(dat[id].dat);
}

static void plain(int id, int x, int y)
{
  draw_sprite(buffer, sprite(id), x, y);
}

// Half brightness through the light table; the caller has set color_map to it.
static void dimmed(int id, int x, int y)
{
  draw_lit_sprite(buffer, sprite(id), x, y, 128);
}

// 4, 5, ... 11, then 12, 11, ... 5 over 64 ticks, each held 4 ticks.
static int pulse_colour(int t)
{
  if (t & 32) return COLOR_PULSE + 8 - ((t & 31) >> 2);
  return COLOR_PULSE + ((t & 31) >> 2);
}

// A tile kind as the palette and the pointer show it: its tile, and a ball's arrows or the eraser's
// burst over it.
// The eraser: a block of rubber in a paper sleeve lying across the floor, drawn here as the data
// file has no picture of it (an explosion would read as a bomb going off). Dimmed, it is drawn in
// half the light, as the dimmed icons are.
static void draw_eraser(int x, int y)
{
  int k = color_map ? 2 : 1;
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
  polygon(buffer, 4, top_rubber, rubber_top);
  polygon(buffer, 4, top_sleeve, sleeve_top);
  polygon(buffer, 4, side_rubber, rubber);
  polygon(buffer, 4, side_sleeve, sleeve);
  polygon(buffer, 4, end_rubber, rubber);
  static const int outline[][2] = {{6, 12}, {22, 4}, {28, 7}, {28, 12}, {12, 20}, {6, 17}, {6, 12}};
  for (int i = 0; i + 1 < 7; i++)
    line(buffer, x + outline[i][0], y + outline[i][1], x + outline[i + 1][0], y + outline[i + 1][1], edge);
  line(buffer, x + 12, y + 9, x + 18, y + 12, edge);  // the sleeve's edge, over the top and down the side
  line(buffer, x + 18, y + 12, x + 18, y + 17, edge);
}

static void draw_tile_and_sprite(int tile, int x, int y)
{
  draw_tile(buffer, static_cast<unsigned char>(tile), 0, 0, x, y, logic_time);
  if (tile == CELL_EMPTY) {
    draw_eraser(x, y);
  } else if (tile >= CELL_BALL_LEFT && tile <= CELL_BALL_DOWN) {
    // The kind doubles as the column, so the four ball buttons' arrows bob in a wave.
    draw_ball_or_explosion(buffer, DRAW_BALL_SIDEWAYS | DRAW_BALL_UP | DRAW_BALL_DOWN | DRAW_ARROWS,
                           static_cast<unsigned char>(tile), tile, 0, x, y, 0, logic_time, 0);
  }
}

static void draw_credits(int scroll)
{
  int x1, y1, x2, y2;
  get_clip_rect(buffer, &x1, &y1, &x2, &y2);
  set_clip_rect(buffer, x1, STATUS_BAR.y, x2, y2);
  int centre = (sprite(DAT_CREDITS_FRAME)->w + RUN_BUTTON.x) >> 1;
  for (int i = 0; credits[i]; i++)
    textout_centre_ex(buffer, font, credits[i], centre, SCREEN_HEIGHT + 10 * i - (scroll >> 3), COLOR_CREDITS, -1);
  set_clip_rect(buffer, x1, 0, x2, y2);
  plain(DAT_CREDITS_FRAME, PALETTE_STRIP.x, PALETTE_STRIP.y);
}

static void draw_running_bar(const PLAY_STATE *ps)
{
  plain(ps->flags & PLAY_FAST ? DAT_BUTTON_FAST : DAT_BUTTON_NORMAL, RUN_BUTTON.x, RUN_BUTTON.y);
  if (ps->flags & PLAY_SOLVED) {
    if (ps->flags & PLAY_CREDITS)
      draw_credits(ps->credits_scroll);
    else
      plain(DAT_STATUS_SOLVED, PALETTE_STRIP.x, PALETTE_STRIP.y);
    plain(DAT_BUTTON_REPLAY, REPLAY_BUTTON.x, REPLAY_BUTTON.y);
    plain(DAT_BUTTON_EDIT, EDIT_BUTTON.x, EDIT_BUTTON.y);
  } else {
    plain(ps->flags & PLAY_FAILED ? DAT_STATUS_FAILED : DAT_STATUS_RUNNING, PALETTE_STRIP.x, PALETTE_STRIP.y);
    plain(DAT_BUTTON_RESET, RESET_BUTTON.x, RESET_BUTTON.y);
  }
}

// A number in the pixel font of the pictures, its last column just left of x = right.
static void print_number_right(int right, int y, int value, int colour)
{
  char text[16];
  int n = snprintf(text, sizeof text, "%d", value);
  int x = right - (n * DIGIT_ADVANCE - 1);
  for (int i = 0; i < n; i++, x += DIGIT_ADVANCE) {
    const char *const *glyph = digit_glyph(text[i]);
    for (int row = 0; glyph && row < DIGIT_H; row++)
      for (int col = 0; col < DIGIT_W; col++)
        if (glyph[row][col] == '#') putpixel(buffer, x + col, y + row, colour);
  }
}

static void draw_editing_bar(const PLAY_STATE *ps)
{
  for (int i = 0; i < TILE_KINDS; i++) {
    const RECT slot = palette_slot(i);
    color_map = ps->tile_count[i] ? nullptr : &light_table;
    if (i == ps->current_tile)
      rectfill(buffer, slot.x, slot.y, slot.x + slot.w - 1, slot.y + slot.h - 1, pulse_colour(logic_time));
    // The tile's ground a little into the slot, its stock right-aligned under it.
    draw_tile_and_sprite(i, slot.x + 4, slot.y - 2);
    print_number_right(slot.x + 36, slot.y + 40, ps->tile_count[i], ps->tile_count[i] ? COLOR_NUMBER : COLOR_EXHAUSTED);
  }
  color_map = &light_table;
  if (ps->ball_and_hole_count)
    plain(DAT_BUTTON_START, RUN_BUTTON.x, RUN_BUTTON.y);
  else
    dimmed(DAT_BUTTON_START, RUN_BUTTON.x, RUN_BUTTON.y);
  plain(DAT_BUTTON_RESET, RESET_BUTTON.x, RESET_BUTTON.y);
}

void draw_the_frame(PLAY_STATE *ps)
{
  if (ps->game) {
    draw_level(buffer, ps->game, ps->game->top, logic_time);
    draw_running_bar(ps);
  } else {
    draw_level(buffer, nullptr, ps->grid, logic_time);
    draw_editing_bar(ps);
  }

  // Right-aligned a little inside its place.
  print_number_right(LEVEL_NUMBER.x + 28, LEVEL_NUMBER.y + 4, ps->level_number, COLOR_NUMBER);
  color_map = &light_table;
  if (ps->level->prev)
    plain(DAT_BUTTON_PREV, PREV_BUTTON.x, PREV_BUTTON.y);
  else
    dimmed(DAT_BUTTON_PREV, PREV_BUTTON.x, PREV_BUTTON.y);
  if (ps->level_number >= ps->max_level)
    dimmed(DAT_BUTTON_NEXT, NEXT_BUTTON.x, NEXT_BUTTON.y);
  else
    plain(DAT_BUTTON_NEXT, NEXT_BUTTON.x, NEXT_BUTTON.y);
  plain(DAT_BUTTON_QUIT, QUIT_BUTTON.x, QUIT_BUTTON.y);
}

void draw_the_game(PLAY_STATE *ps)
{
  // One reading of the pointer, so the pointer and the tile beside it agree.
  int mx = mouse_x, my = mouse_y;

  draw_the_frame(ps);
  if (!ps->game && my < STATUS_BAR.y && ps->current_tile != -1) {
    color_map = &light_table;
    draw_tile_and_sprite(ps->current_tile, mx + 8, my + 8);
  }
  plain(DAT_POINTER, mx, my);

  blit(buffer, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}
