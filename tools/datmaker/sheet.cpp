// The contact sheet: every bitmap of the data file laid out on one PNG for review.
#include <cstdio>
#include <cstring>
#include <string>
#include "art.h"
#include "image.h"
#include "../../src/rules/datids.h"

// Lays the pictures out in rows on an RGB canvas, with the palette beneath them.
// write_contact_sheet works in two passes: the first makes the bitmaps and fixes their places,
// which gives the canvas height, and the second draws a label and a scaled picture at each place.
// Bitmaps hold palette indices, which palette_rgb turns into colours before set_rgb stores them as
// three bytes a pixel, row by row from the top.
struct RGB_IMAGE {
  int w, h;
  std::vector<uint8_t> rgb;
};

static void set_rgb(RGB_IMAGE &im, int x, int y, const uint8_t c[3])
{
  // Pixels off the canvas are dropped, so the drawing code needs no clipping of its own.
  if (x < 0 || y < 0 || x >= im.w || y >= im.h) return;
  memcpy(&im.rgb[((size_t)y * im.w + x) * 3], c, 3);
}

// 6-bit palette components shown the way the screen does.
static void palette_rgb(const uint8_t pal[256][3], int index, uint8_t out[3])
{
  for (int k = 0; k < 3; k++) out[k] = expand_6bit(pal[index][k]);
}

// Draws one bitmap at (x, y), scaled; colour 0 shows the checkered backdrop, the shadow is shown
// as the darkening it gives a floor tile.
static void draw_item(RGB_IMAGE &out, const uint8_t pal[256][3], const IMAGE &im, int index, int x, int y, int scale)
{
  IMAGE floor = make_bitmap(DAT_FLOOR);
  for (int j = 0; j < im.h; j++)
    for (int i = 0; i < im.w; i++) {
      int c = im.pixels[(size_t)j * im.w + i];
      uint8_t rgb[3];
      // Shadow pixels are brightness factors out of 255, not palette indices: 255 leaves the floor
      // as it is, and 128 turns a component of 200 into 100. This test has to precede the one for
      // colour 0, since a 0 here means black. The floor tile repeats if the shadow is larger.
      if (index == DAT_SHADOW) {
        palette_rgb(pal, floor.pixels[(size_t)(j % floor.h) * floor.w + i % floor.w], rgb);
        for (int k = 0; k < 3; k++) rgb[k] = (uint8_t)(rgb[k] * c / 255);
      } else if (c == 0) {
        // Squares are 4 source pixels wide, so they grow with the scale.
        uint8_t g = ((i / 4 + j / 4) & 1) ? 70 : 90;
        rgb[0] = rgb[1] = rgb[2] = g;
      } else {
        palette_rgb(pal, c, rgb);
      }
      for (int sy = 0; sy < scale; sy++)
        for (int sx = 0; sx < scale; sx++) set_rgb(out, x + i * scale + sx, y + j * scale + sy, rgb);
    }
}

static void draw_label(RGB_IMAGE &out, const uint8_t pal[256][3], int x, int y, const char *text)
{
  // The text is drawn on a blank image of colour 0 first, and only its nonzero pixels are copied,
  // so the canvas shows between the letters.
  IMAGE t = blank_image(text_width(text, 1) + 1, 8, 0);
  draw_text(t, 0, 0, text, 1, COLOR_WHITE);
  for (int j = 0; j < t.h; j++)
    for (int i = 0; i < t.w; i++)
      if (t.pixels[(size_t)j * t.w + i]) {
        uint8_t rgb[3];
        palette_rgb(pal, COLOR_WHITE, rgb);
        set_rgb(out, x + i, y + j, rgb);
      }
}

// What each picture is, for the labels of the sheet.
static std::string picture_name(int i)
{
  // The range tests rely on the order of the ids and run before the switch. An empty result leaves
  // the picture with its number alone, as for explosion frames after the first.
  if (i <= DAT_ARROW_DOWN) return "arrow";
  if (i == DAT_BALL_VERTICAL) return "ball";
  if (i < DAT_FLOOR) return "";
  if (i >= DAT_BOMB && i < DAT_BOMB + DAT_BOMB_FRAMES) return "bomb";
  if (i >= DAT_EXPLOSION && i < DAT_EXPLOSION + DAT_EXPLOSION_FRAMES) return i == DAT_EXPLOSION ? "explosion" : "";
  switch (i) {
  case DAT_FLOOR: return "floor";
  case DAT_BUTTON_PREV: return "prev";
  case DAT_BUTTON_QUIT: return "quit";
  case DAT_BUTTON_NEXT: return "next";
  case DAT_BUTTON_START: return "start";
  case DAT_BUTTON_EDIT: return "edit";
  case DAT_BUTTON_REPLAY: return "replay";
  case DAT_BUTTON_FAST: return "speed, fast";
  case DAT_BUTTON_NORMAL: return "speed, normal";
  case DAT_BUTTON_RESET: return "reset";
  case DAT_DEFLECT_DOWN_RIGHT: return "'\\'";
  case DAT_DEFLECT_UP_RIGHT: return "'/'";
  case DAT_HOLE_FILLED: return "filled";
  case DAT_HOLE: return "hole";
  case DAT_STATUS_RUNNING: return "running";
  case DAT_STATUS_SOLVED: return "solved";
  case DAT_CREDITS_FRAME: return "credits frame";
  case DAT_STATUS_FAILED: return "failed";
  case DAT_RAMP: return "ramp";
  case DAT_POINTER: return "";
  case DAT_PIT: return "pit";
  case DAT_SHADOW: return "shadow";
  case DAT_WALL: return "wall";
  case DAT_BRICK: return "brick";
  default: return "";
  }
}

bool write_contact_sheet(const char *path)
{
  const int scale = 2, width = 1200, gap = 10, label_h = 10;
  uint8_t pal[256][3];
  make_palette(pal);
  // Lay out first to know the height.
  struct PLACE { int x, y; };
  std::vector<PLACE> at(DAT_BRICK + 1);
  std::vector<IMAGE> images;
  int x = gap, y = gap, row_h = 0;
  for (int i = 0; i <= DAT_BRICK; i++) {
    images.push_back(make_bitmap(i));
    int w = images[i].w * scale, h = images[i].h * scale + label_h;
    // Starts a new row when the picture and its right margin no longer fit. Pictures 32 pixels
    // wide take 64 plus a gap of 10, so 16 of them fill a row. A row is as tall as its tallest
    // picture, label included.
    if (x + w + gap > width) { x = gap; y += row_h + gap; row_h = 0; }
    at[i] = {x, y};
    x += w + gap;
    if (h > row_h) row_h = h;
  }
  int pal_y = y + row_h + gap * 2;
  // Leaves room for 18 palette rows of 12 pixels, the fixed colours and up to 17 ramps.
  RGB_IMAGE out{width, pal_y + 18 * 12 + gap, {}};
  out.rgb.assign((size_t)out.w * out.h * 3, 40);
  for (int i = 0; i <= DAT_BRICK; i++) {
    // The name too where it fits over the picture.
    std::string label = std::to_string(i), named = label + " " + picture_name(i);
    // An empty name still adds the separating space, so named must be more than one character
    // longer than the number to hold a name.
    if (named.size() > label.size() + 1 && text_width(named.c_str(), 1) <= images[i].w * scale) label = named;
    draw_label(out, pal, at[i].x, at[i].y, label.c_str());
    draw_item(out, pal, images[i], i, at[i].x, at[i].y + label_h, scale);
  }
  // The palette: the fixed colours on the first row, then one ramp a row.
  for (int i = 0; i < 256; i++) {
    uint8_t rgb[3];
    palette_rgb(pal, i, rgb);
    // Index RAMP_BASE + RAMP_SHADES + 3 lands in column 3 of row 2. Cells are 22 by 11 pixels on a
    // 24 by 12 grid, and 49 whole ones fit across the sheet; set_rgb would cut off more.
    int col = i < RAMP_BASE ? i : (i - RAMP_BASE) % RAMP_SHADES;
    int row = i < RAMP_BASE ? 0 : 1 + (i - RAMP_BASE) / RAMP_SHADES;
    for (int j = 0; j < 11; j++)
      for (int k = 0; k < 22; k++) set_rgb(out, gap + col * 24 + k, pal_y + row * 12 + j, rgb);
  }
  std::string why;
  if (write_png_rgb(path, out.w, out.h, 3, out.rgb.data(), &why)) return true;
  fprintf(stderr, "%s\n", why.c_str());
  return false;
}
