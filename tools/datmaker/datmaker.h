// The data-file maker: what the artwork and the audio give the writer.
#ifndef DATMAKER_H
#define DATMAKER_H

#include <cstdint>
#include <vector>

// An 8-bit picture in palette indices, top row first.
struct IMAGE {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
};

// A mono sound, signed 16-bit.
struct SOUND {
  int freq = 22050;
  std::vector<int16_t> frames;
};

// art.cpp
void make_palette(uint8_t pal[256][3]);  // components 0..63
IMAGE make_bitmap(int index);            // every bitmap object, 0..68

// audio.cpp
SOUND make_sample(int index);            // 69..78
std::vector<uint8_t> make_music(void);   // object 79: a whole Impulse Tracker module

// datfile.cpp: one object of an Allegro datafile, its type and its body as stored.
struct DAT_OBJECT {
  char type[5];
  std::vector<uint8_t> body;
};
DAT_OBJECT bitmap_object(const IMAGE &image);
DAT_OBJECT sample_object(const SOUND &sound);
DAT_OBJECT palette_object(const uint8_t pal[256][3]);
DAT_OBJECT raw_object(const char *type, const std::vector<uint8_t> &bytes);
bool write_datafile(const char *path, const std::vector<DAT_OBJECT> &objects);

#endif
