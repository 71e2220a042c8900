// Allegro's side of the image files: an 8-bit bitmap's pixels and palette, and a PNG of a bitmap.
#ifndef IMAGE_ALLEGRO_H
#define IMAGE_ALLEGRO_H

#include <allegro.h>
#include <string>
#include <vector>
#include "image.h"

IMAGE_PALETTE image_palette(const RGB *palette);
// The bitmap's palette indices, rows top first without padding.
void bitmap_pixels(BITMAP *bitmap, std::vector<unsigned char> *pixels);
bool save_bitmap_png(const char *path, BITMAP *bitmap, const RGB *palette, std::string *why);

#endif
