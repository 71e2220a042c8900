// Raster test support: the raster's media made from the same files as the Allegro side's, and a
// comparison of a raster's pixels with an Allegro bitmap that names the first difference.
#ifndef RASTER_FIXTURE_H
#define RASTER_FIXTURE_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame.h"

// The data file read without Allegro and the raster data file, once per test program; none with a
// failure added when either cannot be read.
inline const FRAME_MEDIA *raster_media()
{
  static DAT_OBJECTS objects;
  static FRAME_MEDIA media;
  static int state = 0;  // 0 not tried, 1 ready, -1 failed
  if (state == 0) {
    state = -1;
    char why[200];
    std::ifstream in(ORVANE_RASTER_DAT, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!read_datafile(ORVANE_DAT, &objects, why, sizeof why))
      ADD_FAILURE() << ORVANE_DAT << ": " << why;
    else if (!make_frame_media(&objects, bytes.data(), bytes.size(), &media, why, sizeof why))
      ADD_FAILURE() << ORVANE_RASTER_DAT << ": " << why;
    else
      state = 1;
  }
  return state == 1 ? &media : nullptr;
}

// Empty when the w x h pixels equal the bitmap's; else how many differ and the first of them.
inline std::string raster_differences(const unsigned char *pixels, BITMAP *b)
{
  int differ = 0, fx = 0, fy = 0, got = 0, want = 0;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) {
      int r = pixels[y * b->w + x], a = b->line[y][x];
      if (r != a && differ++ == 0) {
        fx = x;
        fy = y;
        got = r;
        want = a;
      }
    }
  if (!differ) return "";
  return std::to_string(differ) + " pixels differ, the first at (" + std::to_string(fx) + ", " + std::to_string(fy) +
         "): raster " + std::to_string(got) + ", Allegro " + std::to_string(want);
}

#endif
