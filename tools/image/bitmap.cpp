// Allegro's side of the image files.
#include "image_allegro.h"

#include <cstring>

// Turns Allegro's palette and bitmap into the plain arrays the PNG writer takes; save_bitmap_png
// chains the two conversions.
IMAGE_PALETTE image_palette(const RGB *palette)
{
  IMAGE_PALETTE p;
  for (int i = 0; i < 256; i++) {
    p.rgb[i][0] = expand_6bit(palette[i].r);
    p.rgb[i][1] = expand_6bit(palette[i].g);
    p.rgb[i][2] = expand_6bit(palette[i].b);
  }
  return p;
}

void bitmap_pixels(BITMAP *bitmap, std::vector<unsigned char> *pixels)
{
  // One byte is taken per pixel, so the bitmap must be 8 bits deep. Rows are copied through line[]
  // because a bitmap's rows need not be adjacent in memory.
  pixels->resize(static_cast<size_t>(bitmap->w) * bitmap->h);
  for (int y = 0; y < bitmap->h; y++)
    std::memcpy(&(*pixels)[static_cast<size_t>(y) * bitmap->w], bitmap->line[y], bitmap->w);
}

bool save_bitmap_png(const char *path, BITMAP *bitmap, const RGB *palette, std::string *why)
{
  std::vector<unsigned char> pixels;
  bitmap_pixels(bitmap, &pixels);
  return write_png(path, bitmap->w, bitmap->h, pixels.data(), image_palette(palette), why);
}
