// Writes Allegro 4 datafiles: plain (unpacked), no properties, big-endian headers.
#include <cstdio>
#include <cstring>
#include "datmaker.h"

// Packs pictures, sounds, a palette and raw bytes into objects and writes them out as one file.
// Each builder fills a body already in its stored byte order, and write_datafile adds only the
// type and sizes in front. No index is stored, so an object's place in the vector is its number.
static void put32(std::vector<uint8_t> &v, uint32_t x)
{
  v.push_back(x >> 24); v.push_back(x >> 16); v.push_back(x >> 8); v.push_back(x);
}

static void put16(std::vector<uint8_t> &v, uint16_t x)
{
  v.push_back(x >> 8); v.push_back(x);
}

static DAT_OBJECT make_object(const char *type)
{
  DAT_OBJECT o;
  // Copies exactly four bytes, so shorter type names must be padded with spaces, as "BMP " is.
  memcpy(o.type, type, 4);
  o.type[4] = 0;
  return o;
}

DAT_OBJECT bitmap_object(const IMAGE &image)
{
  DAT_OBJECT o = make_object("BMP ");
  put16(o.body, 8);
  put16(o.body, image.w);
  put16(o.body, image.h);
  o.body.insert(o.body.end(), image.pixels.begin(), image.pixels.end());
  return o;
}

DAT_OBJECT sample_object(const SOUND &sound)
{
  // 16-bit mono; sample data is unsigned and little-endian inside the big-endian file.
  DAT_OBJECT o = make_object("SAMP");
  put16(o.body, 16);
  put16(o.body, sound.freq);
  put32(o.body, sound.frames.size());
  for (int16_t s : sound.frames) {
    // Moves the signed range up to unsigned: -32768 becomes 0, and silence becomes 32768, stored
    // as 00 80.
    uint16_t u = (uint16_t)(s + 32768);
    o.body.push_back(u & 0xFF);
    o.body.push_back(u >> 8);
  }
  return o;
}

DAT_OBJECT palette_object(const uint8_t pal[256][3])
{
  DAT_OBJECT o = make_object("PAL ");
  for (int i = 0; i < 256; i++) {
    o.body.push_back(pal[i][0]);
    o.body.push_back(pal[i][1]);
    o.body.push_back(pal[i][2]);
    o.body.push_back(0);
  }
  return o;
}

DAT_OBJECT raw_object(const char *type, const std::vector<uint8_t> &bytes)
{
  DAT_OBJECT o = make_object(type);
  o.body = bytes;
  return o;
}

bool write_datafile(const char *path, const std::vector<DAT_OBJECT> &objects)
{
  std::vector<uint8_t> out;
  const char magic[] = "slh.ALL.";
  out.insert(out.end(), magic, magic + 8);
  put32(out, objects.size());
  for (const DAT_OBJECT &o : objects) {
    out.insert(out.end(), o.type, o.type + 4);
    // Packed size, then unpacked size; they are equal because the body is stored uncompressed.
    put32(out, o.body.size());
    put32(out, o.body.size());
    out.insert(out.end(), o.body.begin(), o.body.end());
  }
  FILE *f = fopen(path, "wb");
  if (!f) return false;
  bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first so that the file is closed even after a short write, and buffered data that
  // fails to flush still counts as failure.
  return fclose(f) == 0 && ok;
}
