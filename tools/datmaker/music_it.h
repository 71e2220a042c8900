// Writes Impulse Tracker modules in sample mode, from patterns held as full grids.
#ifndef MUSIC_IT_H
#define MUSIC_IT_H

#include <cstdint>
#include <string>
#include <vector>

constexpr int IT_NOTE_CUT = 254;
constexpr int IT_MAX_CHANNELS = 64;

// Signed 16-bit mono, no loop: every instrument carries its own envelope.
struct IT_SAMPLE {
  std::string name;
  int c5_speed = 44100;          // playback rate of note 60
  int volume = 64;               // default volume 0..64
  std::vector<int16_t> frames;
};

// One channel in one row. A grid has room for a single event per channel per row, so no row
// can ever carry two events for the same channel.
struct IT_CELL {
  int note = -1;                 // 0..119 (60 = C-5), IT_NOTE_CUT, or -1 for none
  int sample = 0;                // 1-based, 0 for none
  int volume = -1;               // 0..64, or -1 for none
  int command = 0;               // 1 = A, 2 = B, ...; 0 for none
  int param = 0;
};

struct IT_PATTERN {
  int rows = 64;
  int channels = 0;
  std::vector<IT_CELL> cells;    // rows * channels, row-major
};

struct IT_MODULE {
  std::string title;
  int speed = 6, tempo = 125;
  int global_volume = 128, mix_volume = 48;
  std::vector<int> channel_pan;  // 0..64, one per used channel
  std::vector<int> orders;       // pattern numbers; the writer appends the end marker
  std::vector<IT_SAMPLE> samples;
  std::vector<IT_PATTERN> patterns;
};

// C5Speed that makes note n sound at MIDI pitch n, for a sample holding pitch ref_note at rate.
int it_c5_speed(int rate, int ref_note);

IT_PATTERN make_pattern(int rows, int channels);
IT_CELL &pattern_cell(IT_PATTERN &p, int row, int channel);

// The whole .it file.
std::vector<uint8_t> write_it(const IT_MODULE &m);

#endif
