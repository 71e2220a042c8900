// Artwork (placeholder shapes at the right sizes until the real art lands).
#include "datmaker.h"
#include "../../src/datids.h"

void make_palette(uint8_t pal[256][3])
{
  for (int i = 0; i < 256; i++) {
    pal[i][0] = (i * 7) & 63;
    pal[i][1] = (i * 3) & 63;
    pal[i][2] = (i * 5) & 63;
  }
}

static IMAGE box(int w, int h, int colour)
{
  IMAGE im;
  im.w = w;
  im.h = h;
  im.pixels.assign(w * h, colour);
  return im;
}

IMAGE make_bitmap(int index)
{
  if (index <= DAT_ARROW_DOWN) return box(24, 8, 20);
  if (index < DAT_FLOOR) return box(24, 24, 30);
  if (index == DAT_WALL || index == DAT_BRICK) return box(32, 40, 40 + index);
  if (index >= DAT_BOMB && index < DAT_BOMB + DAT_BOMB_FRAMES) return box(32, 40, 50);
  if (index >= DAT_EXPLOSION && index < DAT_EXPLOSION + DAT_EXPLOSION_FRAMES) return box(32, 38, 60);
  switch (index) {
  case DAT_BUTTON_PREV: case DAT_BUTTON_NEXT: return box(24, 16, 70);
  case DAT_BUTTON_QUIT: case DAT_BUTTON_REPLAY: case DAT_BUTTON_EDIT: return box(40, 16, 71);
  case DAT_BUTTON_START: case DAT_BUTTON_FAST: case DAT_BUTTON_NORMAL: return box(80, 32, 72);
  case DAT_BUTTON_RESET: return box(40, 32, 73);
  case DAT_STATUS_RUNNING: case DAT_STATUS_SOLVED: case DAT_STATUS_FAILED: return box(520, 48, 74);
  case DAT_CREDITS_FRAME: return box(200, 48, 75);
  case DAT_POINTER: return box(10, 16, 76);
  case DAT_SHADOW: return box(24, 24, 255);
  default: return box(32, 28, 80 + index);
  }
}
