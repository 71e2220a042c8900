// Checks orvane.dat before Allegro loads it: the library crashes on files that lie about themselves.
// And reads its objects without Allegro, into plain records, for a shell that has no Allegro.
#ifndef DATCHECK_H
#define DATCHECK_H

#include <cstddef>
#include <vector>

#include "datids.h"

// 0 when the file is safe to hand to load_datafile and holds the game's objects with the right
// types; non-zero otherwise, with a one-line reason in why (always terminated when why_size > 0).
int check_datafile(const char *path, char *why, size_t why_size);
int check_datafile_bytes(const unsigned char *data, size_t size, char *why, size_t why_size);

// The type id (as Allegro's DAT_ID builds it) that object index must have; 0 outside 0..80.
unsigned datafile_object_type(int index);

// An 8-bit picture: w x h palette indices, top row first.
struct DAT_BITMAP_OBJECT {
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;
};

// A sound as stored: 8-bit samples unsigned; 16-bit ones unsigned and little-endian; stereo
// interleaved left, right.
struct DAT_SAMPLE_OBJECT {
  int bits = 0;
  bool stereo = false;
  int freq = 0;
  unsigned frames = 0;
  std::vector<unsigned char> data;
};

// The game's objects, each at its index in the file (the other entries of each array are empty).
struct DAT_OBJECTS {
  DAT_BITMAP_OBJECT bitmaps[DAT_COUNT];
  DAT_SAMPLE_OBJECT samples[DAT_COUNT];
  std::vector<unsigned char> music;        // the Impulse Tracker module, byte for byte
  unsigned char palette[256][3] = {};      // red, green, blue, 0..63 each
};

// The objects of a data file that passes the check above; false with the check's reason otherwise.
bool read_datafile_bytes(const unsigned char *data, size_t size, DAT_OBJECTS *out, char *why, size_t why_size);
bool read_datafile(const char *path, DAT_OBJECTS *out, char *why, size_t why_size);

#endif
