// Test helper: writes a damaged (or otherwise changed) copy of a data file. Usage: datbreak IN CASE OUT
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datids.h"

typedef std::vector<unsigned char> BYTES;

struct OBJ {
  std::string type;
  BYTES body;
};

// Big-endian, as in the data file's own headers. The top byte is cast first because shifting a
// value of 128 or more into bit 31 would overflow an int.
static uint32_t rd32(const unsigned char *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
// Little-endian, for the fields inside the music module.
static unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }
static uint32_t le32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static void put32(BYTES &v, uint32_t x) { for (int s = 24; s >= 0; s -= 8) v.push_back((unsigned char)(x >> s)); }

// Writes the declared count as given, so it may disagree with the number of objects. The body size
// goes in twice, as stored and unpacked size; equal values mark an object that is not packed.
static BYTES join(const std::vector<OBJ> &objs, uint32_t declared)
{
  BYTES f = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
  put32(f, declared);
  for (const OBJ &o : objs) {
    f.insert(f.end(), o.type.begin(), o.type.end());
    put32(f, o.body.size());
    put32(f, o.body.size());
    f.insert(f.end(), o.body.begin(), o.body.end());
  }
  return f;
}

int main(int argc, char **argv)
{
  if (argc != 4) {
    fputs("usage: datbreak IN CASE OUT\n", stderr);
    return 2;
  }
  BYTES in;
  FILE *f = fopen(argv[1], "rb");
  if (!f) { perror(argv[1]); return 2; }
  int ch;
  while ((ch = fgetc(f)) != EOF) in.push_back((unsigned char)ch);
  fclose(f);
  // The size test comes first so that the count at bytes 8 to 11 can be read.
  if (in.size() < 12 || rd32(&in[8]) != (uint32_t)DAT_COUNT) { fputs("datbreak: unexpected input\n", stderr); return 2; }
  // The game's maker writes no properties, so objects follow each other directly.
  std::vector<OBJ> objs;
  size_t pos = 12;
  for (int i = 0; i < DAT_COUNT; i++) {
    size_t n = rd32(&in[pos + 4]);
    // An object is a 4-byte type, two 4-byte sizes and then the body, which therefore starts 12
    // bytes in.
    objs.push_back({std::string((const char *)&in[pos], 4), BYTES(in.begin() + pos + 12, in.begin() + pos + 12 + n)});
    pos += 12 + n;
  }
  std::string c = argv[2];
  BYTES out;
  uint32_t count = DAT_COUNT;
  if (c == "empty") {
  } else if (c == "header-only") {
    // One byte short of the 12-byte file header.
    out.assign(in.begin(), in.begin() + 11);
  } else if (c == "cut-in-first-object") {
    out.assign(in.begin(), in.begin() + 40);
  } else if (c == "cut-in-half") {
    out.assign(in.begin(), in.begin() + in.size() / 2);
  } else if (c == "cut-last-byte") {
    out.assign(in.begin(), in.end() - 1);
  } else if (c == "80-objects") {
    objs.pop_back();
    count = 80;
  } else if (c == "82-declared") {
    count = 82;
  } else if (c == "sample-for-bitmap") {
    // Type and body are both copied, so a well-formed sample sits in the bitmap's place.
    objs[DAT_FLOOR] = objs[DAT_SND_CLICK];
  } else if (c == "16-bit-bitmap") {
    BYTES &b = objs[DAT_WALL].body;
    unsigned w = b[2] << 8 | b[3], h = b[4] << 8 | b[5];
    b[1] = 16;
    // The size is made right for two bytes a pixel, so the depth alone is wrong: a 4x4 bitmap
    // becomes 6 + 32 = 38 bytes.
    b.resize(6 + 2 * w * h, 0);
  } else if (c == "zero-size-bitmap") {
    BYTES &b = objs[DAT_POINTER].body;
    b.resize(6);
    b[2] = b[3] = b[4] = b[5] = 0;
  } else if (c == "junk-module") {
    BYTES &b = objs[DAT_MUSIC].body;
    for (size_t i = 0; i < b.size(); i++) b[i] = (unsigned char)(i * 37 + 11);
  } else if (c == "slow-sample") {
    // The first sample's C-5 rate set to 1 Hz: the notes below C-5 play too slowly to render.
    BYTES &m = objs[DAT_MUSIC].body;
    // The sample offsets follow the 0xC0-byte header, one byte per order and four per instrument:
    // 2 orders and 1 instrument put them at 192 + 2 + 4 = 198.
    size_t table = 0xC0 + le16(&m[0x20]) + 4 * le16(&m[0x22]);
    size_t at = le32(&m[table]);
    m[at + 0x3C] = 1;
    m[at + 0x3D] = m[at + 0x3E] = m[at + 0x3F] = 0;
  } else if (c == "8-bit-click") {
    // Not damaged: the click as four frames of 8-bit mono at 11025 Hz, stored unsigned.
    objs[DAT_SND_CLICK].body = {0, 8, 0x2B, 0x11, 0, 0, 0, 4, 0, 64, 128, 255};
  } else if (c == "truncated-module") {
    objs[DAT_MUSIC].body.resize(objs[DAT_MUSIC].body.size() / 2);
  } else {
    fprintf(stderr, "datbreak: unknown case %s\n", c.c_str());
    return 2;
  }
  // Cases that changed the objects left the output empty and are joined here; the deliberately
  // empty file must be kept out of this.
  if (out.empty() && c != "empty") out = join(objs, count);
  f = fopen(argv[3], "wb");
  // Buffered bytes may first reach the disk in fclose, so its result counts as part of the write.
  if (!f || (!out.empty() && fwrite(out.data(), 1, out.size(), f) != out.size()) || fclose(f) != 0) {
    perror(argv[3]);
    return 2;
  }
  return 0;
}
