// Artwork of the interface: buttons, status-bar pictures, the credits frame and the pointer.
#include <cmath>
#include <cstring>
#include <cstdlib>
#include "art.h"
#include "../../src/rules/datids.h"

// A bevelled plate with clipped corners: dark rim, lit top and left edge, shaded bottom and right,
// a soft vertical gradient between.
static void draw_plate(IMAGE &im, int x0, int y0, int x1, int y1, RAMP ramp, double v_top, double v_bottom)
{
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      bool corner = (x == x0 || x == x1) && (y == y0 || y == y1);
      if (corner) continue;
      int c;
      if (x == x0 || x == x1 || y == y0 || y == y1) c = ramp_colour(ramp, 1);
      else if (y == y0 + 1 || x == x0 + 1) c = ramp_colour(ramp, 13);
      else if (y == y1 - 1 || x == x1 - 1) c = ramp_colour(ramp, 4);
      else {
        double t = (double)(y - y0) / (y1 - y0 > 0 ? y1 - y0 : 1);
        c = dither_colour(ramp, v_top + (v_bottom - v_top) * t, x, y);
      }
      put_pixel(im, x, y, c);
    }
}

// Light label ink with a faint top-to-bottom fall-off.
static int ink_white(int, int gy, int scale, int, int)
{
  return gy < 3 * scale ? COLOR_WHITE : ramp_colour(R_GREY, 13);
}

static int ink_gold(int, int gy, int scale, int, int)
{
  int band = gy * 4 / (8 * scale);
  static constexpr int shades[4] = {15, 13, 11, 10};
  return ramp_colour(R_GOLD, shades[band < 0 ? 0 : band > 3 ? 3 : band]);
}

static int ink_cyan(int, int gy, int scale, int, int)
{
  return gy < 3 * scale ? ramp_colour(R_STEEL, 15) : ramp_colour(R_STEEL, 13);
}

static int ink_red(int, int gy, int scale, int, int)
{
  return gy < 3 * scale ? ramp_colour(R_RED, 15) : ramp_colour(R_RED, 12);
}

static void label_centred(IMAGE &im, int cx, int y, const char *text, int scale, INK_FN ink, int outline)
{
  int x = cx - text_width(text, scale) / 2;
  draw_text_outlined(im, x, y, text, scale, COLOR_WHITE, outline, ink);
}

// The letters of REPLAY, narrowed to four columns where the letter allows it, so that the word
// and its outline fit inside a 40-pixel plate clear of its rim.
static const struct {
  char c;
  const char *rows[7];
} CONDENSED[] = {
  {'R', {"###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"}},
  {'E', {"####", "#...", "#...", "###.", "#...", "#...", "####"}},
  {'P', {"###.", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
  {'L', {"#...", "#...", "#...", "#...", "#...", "#...", "####"}},
  {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

static void label_condensed(IMAGE &im, int cx, int y, const char *text, INK_FN ink, int outline)
{
  int width = -1;
  for (const char *t = text; *t; t++)
    for (const auto &g : CONDENSED)
      if (g.c == *t) width += (int)strlen(g.rows[0]) + 1;
  // The outline round every ink pixel and a drop shadow toward the lower right, then the ink.
  static const int around[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 2}, {2, 2}};
  for (int pass = 0; pass < 2; pass++) {
    int x = cx - width / 2;
    for (const char *t = text; *t; t++)
      for (const auto &g : CONDENSED) {
        if (g.c != *t) continue;
        int w = (int)strlen(g.rows[0]);
        for (int row = 0; row < 7; row++)
          for (int col = 0; col < w; col++) {
            if (g.rows[row][col] != '#') continue;
            if (pass == 0)
              for (const auto &d : around) put_pixel(im, x + col + d[0], y + row + d[1], outline);
            else
              put_pixel(im, x + col, y + row, ink(col, row, 1, x + col, y + row));
          }
        x += w + 1;
      }
  }
}

// A solid triangle pointing left or right, lit along its upper edge, with a dark outline.
static void draw_triangle(IMAGE &im, int tip_x, int base_x, int cy, int half_h, RAMP ramp)
{
  int dir = base_x > tip_x ? 1 : -1;
  int len = (base_x - tip_x) * dir;
  auto in = [&](int x, int y) {
    int along = (x - tip_x) * dir;
    if (along < 0 || along > len) return false;
    double allowed = half_h * (double)along / len;
    return abs(y - cy) <= allowed + 0.3;
  };
  for (int y = cy - half_h - 1; y <= cy + half_h + 1; y++)
    for (int x = (dir > 0 ? tip_x - 1 : base_x - 1); x <= (dir > 0 ? base_x + 1 : tip_x + 1); x++) {
      if (in(x, y)) {
        double v = y < cy ? 1.0 : 0.82 - 0.03 * (y - cy);
        put_pixel(im, x, y, dither_colour(ramp, v, x, y));
      } else if (in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1)) {
        put_pixel(im, x, y, ramp_colour(R_UI, 0));
      }
    }
}

// A chevron '>' of the speed button, lit or only engraved.
static void draw_chevron(IMAGE &im, int x0, int y0, int w, int h, bool lit)
{
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double mid = (h - 1) / 2.0;
      double want = (1 - fabs(y - mid) / mid) * (w - 5);
      bool on = x >= want && x <= want + 4;
      if (!on) continue;
      int c;
      if (lit) c = ramp_colour(R_GOLD, y < mid ? 15 : 12);
      else c = ramp_colour(R_UI, y < mid ? 4 : 6);
      put_pixel(im, x0 + x, y0 + y, c);
    }
}

// A circular arrow: the reset icon.
static void draw_reset_icon(IMAGE &im, double cx, double cy, double r)
{
  for (int y = 0; y < im.h; y++)
    for (int x = 0; x < im.w; x++) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d = sqrt(dx * dx + dy * dy);
      double a = atan2(dy, dx);  // 0 to the right, positive downward
      bool ring = d > r - 2.2 && d < r + 0.6 && !(a < -M_PI / 2 + 0.1 && a > -M_PI * 0.95);
      if (ring) put_pixel(im, x, y, ramp_colour(R_GOLD, dy < 0 ? 15 : 12));
    }
  // Arrow head at the open end (upper left), pointing up and to the right along the ring.
  int hx = (int)(cx - 1), hy = (int)(cy - r);
  for (int k = 0; k < 4; k++)
    for (int j = -k; j <= k; j++) put_pixel(im, hx - 3 + k, hy + j, ramp_colour(R_GOLD, 15));
}

IMAGE make_button(int index)
{
  IMAGE im;
  switch (index) {
  case DAT_BUTTON_PREV:
  case DAT_BUTTON_NEXT: {
    im = blank_image(24, 16, 0);
    draw_plate(im, 0, 0, 23, 15, R_UI, 0.62, 0.42);
    if (index == DAT_BUTTON_PREV) draw_triangle(im, 7, 15, 7, 4, R_GOLD);
    else draw_triangle(im, 16, 8, 7, 4, R_GOLD);
    break;
  }
  case DAT_BUTTON_QUIT:
    im = blank_image(40, 16, 0);
    draw_plate(im, 0, 0, 39, 15, R_RED, 0.48, 0.30);
    label_centred(im, 20, 4, "QUIT", 1, ink_white, ramp_colour(R_RED, 1));
    break;
  case DAT_BUTTON_REPLAY:
    im = blank_image(40, 16, 0);
    draw_plate(im, 0, 0, 39, 15, R_GREEN, 0.55, 0.35);
    label_condensed(im, 20, 4, "REPLAY", ink_white, ramp_colour(R_GREEN, 1));
    break;
  case DAT_BUTTON_EDIT:
    im = blank_image(40, 16, 0);
    draw_plate(im, 0, 0, 39, 15, R_UI, 0.62, 0.42);
    label_centred(im, 20, 4, "EDIT", 1, ink_white, ramp_colour(R_UI, 1));
    break;
  case DAT_BUTTON_START:
    im = blank_image(80, 32, 0);
    draw_plate(im, 0, 0, 79, 31, R_GREEN, 0.62, 0.36);
    label_centred(im, 40, 9, "START", 2, ink_white, ramp_colour(R_GREEN, 1));
    break;
  case DAT_BUTTON_FAST:
  case DAT_BUTTON_NORMAL: {
    bool fast = index == DAT_BUTTON_FAST;
    im = blank_image(80, 32, 0);
    draw_plate(im, 0, 0, 79, 31, R_UI, 0.62, 0.40);
    label_centred(im, 40, 4, fast ? "SPEED x3" : "SPEED x1", 1, ink_white, ramp_colour(R_UI, 1));
    for (int i = 0; i < 3; i++) draw_chevron(im, 21 + 13 * i, 14, 12, 14, fast || i == 0);
    break;
  }
  case DAT_BUTTON_RESET:
    im = blank_image(40, 32, 0);
    draw_plate(im, 0, 0, 39, 31, R_UI, 0.62, 0.40);
    draw_reset_icon(im, 20, 11.5, 6.5);
    label_centred(im, 20, 21, "RESET", 1, ink_white, ramp_colour(R_UI, 1));
    break;
  default:
    im = blank_image(1, 1, 0);
  }
  return im;
}

// ---------------------------------------------------------------- status bar

// The panel every status picture and the credits frame sit on.
static void draw_panel(IMAGE &im, RAMP accent)
{
  for (int y = 0; y < im.h; y++)
    for (int x = 0; x < im.w; x++) {
      double v = 0.20 - 0.08 * y / im.h + 0.012 * noise2(x, y, 90);
      int c = dither_colour(R_UI, v, x, y);
      if (y == 0 || x == 0) c = ramp_colour(accent, 9);
      else if (y == im.h - 1 || x == im.w - 1) c = ramp_colour(R_UI, 1);
      else if (y == 1 || x == 1) c = ramp_colour(R_UI, 6);
      put_pixel(im, x, y, c);
    }
}

// The icon well at the left of a status picture: a sunken square.
static void draw_well(IMAGE &im, int x0, int y0, int size)
{
  for (int y = y0; y < y0 + size; y++)
    for (int x = x0; x < x0 + size; x++) {
      int c = dither_colour(R_UI, 0.10, x, y);
      if (y == y0 || x == x0) c = ramp_colour(R_UI, 0);
      if (y == y0 + size - 1 || x == x0 + size - 1) c = ramp_colour(R_UI, 7);
      put_pixel(im, x, y, c);
    }
}

static void draw_status_icon(IMAGE &im, int index, int x0, int y0)
{
  if (index == DAT_STATUS_RUNNING) {
    // A ball with speed streaks behind it.
    IMAGE ball = make_ball(true, 3);
    for (int k = 0; k < 3; k++)
      fill_rect(im, x0 + 2, y0 + 10 + 6 * k, x0 + 10 - 2 * k, y0 + 10 + 6 * k, ramp_colour(R_STEEL, 12 - 2 * k));
    paste_image(im, ball, x0 + 12, y0 + 8);
  } else if (index == DAT_STATUS_SOLVED) {
    // A gold star.
    const double cx = x0 + 20, cy = y0 + 21;
    for (int y = y0; y < y0 + 40; y++)
      for (int x = x0; x < x0 + 40; x++) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        double a = atan2(dy, dx) + M_PI / 2;
        double r = sqrt(dx * dx + dy * dy);
        double k = fmod(a / (2 * M_PI) * 5 + 10.5, 1.0);        // 0.5 at a point
        double edge = 7.0 + (16.5 - 7.0) * pow(1 - fabs(k - 0.5) * 2, 2.2);
        if (r < edge) {
          double v = 0.75 - 0.02 * dy - 0.012 * dx;
          put_pixel(im, x, y, dither_colour(R_GOLD, v, x, y));
        } else if (r < edge + 1.2) {
          put_pixel(im, x, y, ramp_colour(R_GOLD, 3));
        }
      }
  } else {
    // A red disc with a white cross.
    const double cx = x0 + 20, cy = y0 + 20;
    for (int y = y0; y < y0 + 40; y++)
      for (int x = x0; x < x0 + 40; x++) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        double r = sqrt(dx * dx + dy * dy);
        if (r >= 15.5) continue;
        bool cross = (fabs(dx - dy) < 3.2 || fabs(dx + dy) < 3.2) && r < 10.5;
        double v = 0.62 - 0.018 * dy - 0.01 * dx;
        int c = r > 14.5 ? ramp_colour(R_RED, 3) : dither_colour(R_RED, v, x, y);
        if (cross) c = dy < 0 ? COLOR_WHITE : ramp_colour(R_GREY, 13);
        put_pixel(im, x, y, c);
      }
  }
}

// Small right-pointing marks toward the buttons beside the picture.
static void draw_pointer_marks(IMAGE &im, int x, int cy, RAMP ramp)
{
  for (int k = 0; k < 3; k++)
    for (int j = -3; j <= 3; j++)
      for (int i = 0; i < 2; i++)
        put_pixel(im, x + 6 * k + (3 - abs(j)) + i, cy + j, ramp_colour(ramp, 8 + 3 * k));
}

IMAGE make_status(int index)
{
  IMAGE im = blank_image(STATUS_W, STATUS_H, 0);
  const char *title, *line;
  RAMP accent;
  INK_FN ink;
  if (index == DAT_STATUS_RUNNING) {
    title = "BALLS ROLLING";
    line = "Watch them go. SPEED runs it faster, RESET stops and edits again.";
    accent = R_STEEL;
    ink = ink_cyan;
  } else if (index == DAT_STATUS_SOLVED) {
    title = "LEVEL SOLVED!";
    line = "Every hole is filled. Click for the next level - or REPLAY / EDIT.";
    accent = R_GOLD;
    ink = ink_gold;
  } else {
    title = "NO BALLS LEFT";
    line = "Some holes are still open. Click here or the board to try again.";
    accent = R_RED;
    ink = ink_red;
  }
  draw_panel(im, accent);
  draw_well(im, 4, 4, 40);
  draw_status_icon(im, index, 4, 4);
  draw_text_outlined(im, 54, 7, title, 2, COLOR_WHITE, ramp_colour(R_UI, 0), ink);
  draw_text(im, 54, 31, line, 1, ramp_colour(R_GREY, 13));
  // Marks toward the buttons at the right, where the text sends the player.
  if (index != DAT_STATUS_FAILED) draw_pointer_marks(im, STATUS_W - 26, 24, accent);
  return im;
}

IMAGE make_credits_frame(void)
{
  IMAGE im = blank_image(CREDITS_W, STATUS_H, 0);
  draw_panel(im, R_GOLD);
  // A ball and the title in large gold letters.
  IMAGE ball = make_ball(false, 0);
  paste_image(im, ball, 14, 12);
  draw_text_outlined(im, 52, 5, "Orvane", 3, COLOR_WHITE, ramp_colour(R_UI, 0), ink_gold);
  draw_text(im, 166, 11, "a ball-rolling", 1, ramp_colour(R_GREY, 12));
  draw_text(im, 166, 21, "puzzle game", 1, ramp_colour(R_GREY, 12));
  draw_text(im, 52, 34, "Every level solved - well played!", 1, ramp_colour(R_STEEL, 14));
  // The right edge frames the window where the credits scroll.
  for (int y = 0; y < STATUS_H; y++) {
    put_pixel(im, CREDITS_W - 2, y, ramp_colour(R_GOLD, 8));
    put_pixel(im, CREDITS_W - 1, y, ramp_colour(R_GOLD, 4));
  }
  return im;
}

// ---------------------------------------------------------------- pointer

// Hot spot at the top-left pixel, the tip of the arrow.
static const char *const pointer_rows[] = {
  "X...........",
  "XX..........",
  "XWX.........",
  "XWWX........",
  "XWWWX.......",
  "XWWWWX......",
  "XWWWWWX.....",
  "XWWWWWWX....",
  "XWWWWWWWX...",
  "XWWWWWWWWX..",
  "XWWWWWWWWWX.",
  "XWWWWWWXXXXX",
  "XWWWXWWX....",
  "XWWXXWWX....",
  "XWX..XWWX...",
  "XX...XWWX...",
  "X.....XWWX..",
  "......XWWX..",
  ".......XX...",
};

IMAGE make_pointer(void)
{
  const int h = (int)(sizeof pointer_rows / sizeof pointer_rows[0]);
  const int w = (int)strlen(pointer_rows[0]);
  IMAGE im = blank_image(w, h, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      char c = pointer_rows[y][x];
      if (c == 'X') put_pixel(im, x, y, COLOR_BLACK);
      else if (c == 'W') put_pixel(im, x, y, x + y < 9 ? COLOR_WHITE : dither_colour(R_GREY, 0.95 - 0.012 * (x + y), x, y));
    }
  return im;
}
