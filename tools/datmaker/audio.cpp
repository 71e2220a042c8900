// Sounds and music (placeholder: short blips and a one-note module until the real audio lands).
#include <cmath>
#include <cstring>
#include "datmaker.h"

SOUND make_sample(int index)
{
  SOUND s;
  s.freq = 22050;
  int n = 2205;
  for (int i = 0; i < n; i++) {
    double env = sin(M_PI * i / n);
    s.frames.push_back((int16_t)(8000 * env * sin(2 * M_PI * (200 + 40 * index) * i / s.freq)));
  }
  return s;
}

static void le16(std::vector<uint8_t> &v, size_t at, uint16_t x) { v[at] = x; v[at + 1] = x >> 8; }
static void le32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
  for (int i = 0; i < 4; i++) v[at + i] = x >> (8 * i);
}

std::vector<uint8_t> make_music(void)
{
  std::vector<uint8_t> m(0xC0, 0);
  memcpy(m.data(), "IMPM", 4);
  le16(m, 0x20, 2);           // orders
  le16(m, 0x22, 0);           // instruments
  le16(m, 0x24, 1);           // samples
  le16(m, 0x26, 1);           // patterns
  le16(m, 0x28, 0x214);
  le16(m, 0x2A, 0x214);
  le16(m, 0x2C, 1 | 8);       // stereo, linear slides, sample mode
  m[0x30] = 128; m[0x31] = 48; m[0x32] = 6; m[0x33] = 125; m[0x34] = 128;
  for (int c = 0; c < 64; c++) { m[0x40 + c] = 32; m[0x80 + c] = 64; }
  m.push_back(0); m.push_back(255);          // orders
  size_t offs = m.size();
  m.resize(m.size() + 8);                     // one sample offset, one pattern offset
  size_t smp = m.size();
  m.resize(m.size() + 0x50);
  memcpy(&m[smp], "IMPS", 4);
  m[smp + 0x11] = 64; m[smp + 0x12] = 1 | 16; m[smp + 0x13] = 32; m[smp + 0x2E] = 1;
  le32(m, smp + 0x30, 32); le32(m, smp + 0x34, 0); le32(m, smp + 0x38, 32); le32(m, smp + 0x3C, 8363 * 4);
  size_t data = m.size();
  for (int i = 0; i < 32; i++) m.push_back(i < 16 ? 40 : (uint8_t)-40);
  le32(m, smp + 0x48, data);
  size_t pat = m.size();
  std::vector<uint8_t> rows = {0x81, 1 | 2 | 4, 60, 1, 32, 0};
  for (int r = 1; r < 64; r++) rows.push_back(0);
  m.resize(m.size() + 8);
  le16(m, pat, rows.size()); le16(m, pat + 2, 64);
  m.insert(m.end(), rows.begin(), rows.end());
  le32(m, offs, smp);
  le32(m, offs + 4, pat);
  return m;
}
