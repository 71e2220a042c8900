// Writes Impulse Tracker modules in sample mode, from patterns held as full grids.
#include "music_it.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static void put8(std::vector<uint8_t> &v, int x) { v.push_back((uint8_t)x); }
static void put16(std::vector<uint8_t> &v, int x) { v.push_back((uint8_t)x); v.push_back((uint8_t)(x >> 8)); }
static void put32(std::vector<uint8_t> &v, uint32_t x)
{
  for (int i = 0; i < 4; i++) v.push_back((uint8_t)(x >> (8 * i)));
}
static void poke32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
  for (int i = 0; i < 4; i++) v[at + i] = (uint8_t)(x >> (8 * i));
}
static void put_text(std::vector<uint8_t> &v, const std::string &s, size_t width)
{
  // Always NUL-terminated within the field, as trackers expect.
  for (size_t i = 0; i < width; i++) v.push_back(i + 1 < width && i < s.size() ? (uint8_t)s[i] : 0);
}

int it_c5_speed(int rate, int ref_note)
{
  return (int)lround(rate * pow(2.0, (60 - ref_note) / 12.0));
}

IT_PATTERN make_pattern(int rows, int channels)
{
  IT_PATTERN p;
  p.rows = rows;
  p.channels = channels;
  p.cells.assign((size_t)rows * channels, IT_CELL());
  return p;
}

IT_CELL &pattern_cell(IT_PATTERN &p, int row, int channel)
{
  if (row < 0 || row >= p.rows || channel < 0 || channel >= p.channels) {
    fprintf(stderr, "music: event outside the pattern (row %d, channel %d)\n", row, channel);
    exit(1);
  }
  return p.cells[(size_t)row * p.channels + channel];
}

static bool cell_empty(const IT_CELL &c)
{
  return c.note < 0 && c.sample == 0 && c.volume < 0 && c.command == 0;
}

// Packed rows: each event is written with its own mask, so no "last value" state is needed.
static std::vector<uint8_t> pack_pattern(const IT_PATTERN &p)
{
  std::vector<uint8_t> out;
  for (int r = 0; r < p.rows; r++) {
    for (int ch = 0; ch < p.channels; ch++) {
      const IT_CELL &c = p.cells[(size_t)r * p.channels + ch];
      if (cell_empty(c)) continue;
      int mask = (c.note >= 0 ? 1 : 0) | (c.sample > 0 ? 2 : 0) | (c.volume >= 0 ? 4 : 0) | (c.command > 0 ? 8 : 0);
      put8(out, (ch + 1) | 0x80);
      put8(out, mask);
      if (mask & 1) put8(out, c.note);
      if (mask & 2) put8(out, c.sample);
      if (mask & 4) put8(out, c.volume);
      if (mask & 8) { put8(out, c.command); put8(out, c.param); }
    }
    put8(out, 0);
  }
  return out;
}

std::vector<uint8_t> write_it(const IT_MODULE &m)
{
  std::vector<uint8_t> f;
  int n_orders = (int)m.orders.size() + 1;
  int n_samples = (int)m.samples.size();
  int n_patterns = (int)m.patterns.size();

  f.insert(f.end(), {'I', 'M', 'P', 'M'});
  put_text(f, m.title, 26);
  put8(f, 4); put8(f, 16);                 // row highlights: beat, bar
  put16(f, n_orders);
  put16(f, 0);                             // no instruments: sample mode
  put16(f, n_samples);
  put16(f, n_patterns);
  put16(f, 0x0214); put16(f, 0x0214);      // made with / compatible with IT 2.14
  put16(f, 1 | 8);                         // stereo, linear slides
  put16(f, 0);                             // no message, no MIDI config
  put8(f, m.global_volume); put8(f, m.mix_volume);
  put8(f, m.speed); put8(f, m.tempo);
  put8(f, 128); put8(f, 0);                // full separation, no pitch wheel
  put16(f, 0); put32(f, 0); put32(f, 0);   // message length and offset, reserved
  for (int ch = 0; ch < IT_MAX_CHANNELS; ch++)
    put8(f, ch < (int)m.channel_pan.size() ? m.channel_pan[ch] : 32 | 128);
  for (int ch = 0; ch < IT_MAX_CHANNELS; ch++) put8(f, 64);
  for (int o : m.orders) put8(f, o);
  put8(f, 255);

  size_t sample_table = f.size();
  f.resize(f.size() + 4 * n_samples);
  size_t pattern_table = f.size();
  f.resize(f.size() + 4 * n_patterns);

  // Then the sample headers, the patterns and the sample data, in rising file order.
  std::vector<size_t> sample_header(n_samples);
  for (int i = 0; i < n_samples; i++) {
    const IT_SAMPLE &s = m.samples[i];
    sample_header[i] = f.size();
    poke32(f, sample_table + 4 * i, f.size());
    f.insert(f.end(), {'I', 'M', 'P', 'S'});
    char dosname[16];
    snprintf(dosname, sizeof dosname, "SMP%03d.RAW", (i + 1) % 1000);
    put_text(f, dosname, 13);
    put8(f, 64);                           // sample global volume
    put8(f, 1 | 2);                        // present, 16-bit, mono, uncompressed, no loop
    put8(f, s.volume);
    put_text(f, s.name, 26);
    put8(f, 1);                            // signed, little-endian
    put8(f, 32);                           // default pan unused
    put32(f, s.frames.size());
    put32(f, 0); put32(f, 0);              // loop
    put32(f, s.c5_speed);
    put32(f, 0); put32(f, 0);              // sustain loop
    put32(f, 0);                           // data offset, filled in below
    put8(f, 0); put8(f, 0); put8(f, 0); put8(f, 0);
  }
  for (int i = 0; i < n_patterns; i++) {
    std::vector<uint8_t> packed = pack_pattern(m.patterns[i]);
    poke32(f, pattern_table + 4 * i, f.size());
    put16(f, packed.size());
    put16(f, m.patterns[i].rows);
    put32(f, 0);
    f.insert(f.end(), packed.begin(), packed.end());
  }
  for (int i = 0; i < n_samples; i++) {
    poke32(f, sample_header[i] + 0x48, f.size());
    for (int16_t x : m.samples[i].frames) put16(f, (uint16_t)x);
  }
  return f;
}
