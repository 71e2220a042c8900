// Structural check of the data file, so that a truncated or swapped file is refused cleanly.
//
// Allegro's load_datafile trusts the file: a truncated file or an object count that is too high
// makes it read past the end and crash, and DUMB's module loader aborts the process on a module it
// cannot read. So the whole file is walked here first, without Allegro, and every size and offset
// that the loaders will follow is checked against the bytes that are really there.
//
// Packed files ("slh!", one LZSS stream) and packed objects are refused rather than unpacked:
// the game's own file is plain, and a second decompressor would only be more code to get wrong.
#include "datcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datids.h"

namespace {

constexpr uint32_t id4(char a, char b, char c, char d)
{
  return (uint32_t)(unsigned char)a << 24 | (uint32_t)(unsigned char)b << 16 |
         (uint32_t)(unsigned char)c << 8 | (uint32_t)(unsigned char)d;
}

constexpr uint32_t TYPE_BITMAP = id4('B', 'M', 'P', ' ');
constexpr uint32_t TYPE_SAMPLE = id4('S', 'A', 'M', 'P');
constexpr uint32_t TYPE_MUSIC = id4('I', 'T', ' ', ' ');
constexpr uint32_t TYPE_PALETTE = id4('P', 'A', 'L', ' ');
constexpr uint32_t TYPE_PROPERTY = id4('p', 'r', 'o', 'p');

constexpr size_t MAX_FILE_SIZE = 64u << 20;   // far above the game's own file; keeps reading bounded

struct CHECK {
  char *why;
  size_t why_size;
};

int fail(CHECK *c, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

int fail(CHECK *c, const char *fmt, ...)
{
  if (c->why && c->why_size > 0) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(c->why, c->why_size, fmt, ap);
    va_end(ap);
  }
  return -1;
}

uint32_t be32(const unsigned char *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
unsigned be16(const unsigned char *p) { return (unsigned)p[0] << 8 | p[1]; }
uint32_t le32(const unsigned char *p) { return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]; }
unsigned le16(const unsigned char *p) { return (unsigned)p[1] << 8 | p[0]; }

const char *type_name(uint32_t type)
{
  switch (type) {
  case TYPE_BITMAP: return "bitmap";
  case TYPE_SAMPLE: return "sample";
  case TYPE_MUSIC: return "music module";
  case TYPE_PALETTE: return "palette";
  default: return "unknown object";
  }
}

int check_bitmap(CHECK *c, int index, const unsigned char *d, size_t n)
{
  if (n < 6) return fail(c, "object %d: bitmap header is cut short", index);
  int bits = (int16_t)be16(d);
  unsigned w = be16(d + 2), h = be16(d + 4);
  if (bits != 8) return fail(c, "object %d: bitmap is %d-bit, not 8-bit", index, bits);
  if (w == 0 || h == 0) return fail(c, "object %d: bitmap is %ux%u", index, w, h);
  if (6 + (uint64_t)w * h != n)
    return fail(c, "object %d: %ux%u bitmap stored in %zu bytes", index, w, h, n);
  return 0;
}

int check_sample(CHECK *c, int index, const unsigned char *d, size_t n)
{
  if (n < 8) return fail(c, "object %d: sample header is cut short", index);
  int bits = (int16_t)be16(d);
  unsigned freq = be16(d + 2);
  uint32_t length = be32(d + 4);
  int channels = bits < 0 ? 2 : 1;
  if (bits < 0) bits = -bits;
  if (bits != 8 && bits != 16) return fail(c, "object %d: sample has %d bits", index, bits);
  if (freq == 0) return fail(c, "object %d: sample has frequency 0", index);
  if (length == 0) return fail(c, "object %d: sample is empty", index);
  if (8 + (uint64_t)length * channels * (bits / 8) != n)
    return fail(c, "object %d: sample of %u frames stored in %zu bytes", index, (unsigned)length, n);
  return 0;
}

int check_palette(CHECK *c, int index, const unsigned char *d, size_t n)
{
  if (n != 1024) return fail(c, "object %d: palette of %zu bytes, not 1024", index, n);
  // Components above 63 index past the library's 6-bit colour tables.
  for (int i = 0; i < 256; i++)
    for (int k = 0; k < 3; k++)
      if (d[4 * i + k] > 63) return fail(c, "object %d: palette colour %d out of range", index, i);
  return 0;
}

// Where an object's data lies in the file.
struct DAT_BODY {
  uint32_t type;
  const unsigned char *data;
  size_t size;
};

// A stretch of the module that its loader reads; the loader only ever moves forward.
struct PIECE {
  uint64_t begin, end;
  const char *what;
  unsigned number;
};

// What the patterns ask of the player, for the bounds on pitch and on playing time below.
struct SONG_USE {
  uint64_t channels;       // with an event anywhere
  int highest_note;        // a sample number alone plays at the channel's last note, at first C-0
  bool raises_pitch;       // a slide up or a vibrato, which can take the pitch to the player's limit
  bool arpeggio;
  unsigned fastest_speed;  // most ticks a row
  unsigned slowest_tempo;
  unsigned longest_row_delay;
  bool fine_delays;        // S6x: a channel adds up to 15 ticks to its row
};

constexpr int CMD_SPEED = 1, CMD_SLIDE_UP = 6, CMD_VIBRATO = 8, CMD_ARPEGGIO = 10, CMD_VIBRATO_SLIDE = 11;
constexpr int CMD_S = 19, CMD_TEMPO = 20, CMD_FINE_VIBRATO = 21;

// Walks one pattern's packed rows; *loops is how many times its rows can play at most, through its
// pattern loops (SBx).
int check_pattern_rows(CHECK *c, const unsigned char *d, unsigned length, unsigned number, SONG_USE *use,
                       double *loops)
{
  unsigned char mask[64] = {};
  // The loader fills fields left out with "last value" bits from the channel's last ones.
  unsigned char note[64] = {}, volume[64] = {}, cmd[64] = {}, value[64] = {};
  uint64_t seen = 0;  // channels with an event in the current row
  unsigned pos = 0;
  *loops = 1;
  while (pos < length) {
    unsigned marker = d[pos++];
    if (marker == 0) {
      seen = 0;
      continue;
    }
    unsigned ch = (marker - 1) & 63;
    if (marker & 0x80) {
      if (pos >= length) return fail(c, "music: pattern %u is cut short", number);
      mask[ch] = d[pos++];
    }
    // Two events for one channel in a row make the module loader write a report file.
    if (seen & (uint64_t)1 << ch) return fail(c, "music: pattern %u has two events on one channel", number);
    seen |= (uint64_t)1 << ch;
    unsigned m = mask[ch];
    unsigned need = (m & 1 ? 1 : 0) + (m & 2 ? 1 : 0) + (m & 4 ? 1 : 0) + (m & 8 ? 2 : 0);
    if (length - pos < need) return fail(c, "music: pattern %u is cut short", number);
    const unsigned char *e = d + pos;
    if (m & 1) note[ch] = *e++;
    if (m & 2) e++;
    if (m & 4) volume[ch] = *e++;
    if (m & 8) {
      // Commands are A..Z (1..26); the player takes some numbers beyond for its own and crashes.
      if (e[0] > 26) return fail(c, "music: pattern %u has an unknown command", number);
      cmd[ch] = e[0];
      value[ch] = e[1];
    }
    pos += need;
    if (!m) continue;
    use->channels |= (uint64_t)1 << ch;
    if ((m & 0x11) && note[ch] < 120) use->highest_note = std::max(use->highest_note, (int)note[ch]);
    if ((m & 0x44) && volume[ch] >= 203 && volume[ch] <= 212) use->raises_pitch = true;
    if (!(m & 0x88)) continue;
    unsigned v = value[ch];
    switch (cmd[ch]) {
    case CMD_SPEED: use->fastest_speed = std::max(use->fastest_speed, v); break;
    case CMD_SLIDE_UP: case CMD_VIBRATO: case CMD_VIBRATO_SLIDE: case CMD_FINE_VIBRATO: use->raises_pitch = true; break;
    case CMD_ARPEGGIO: use->arpeggio = true; break;
    case CMD_TEMPO: use->slowest_tempo = std::min(use->slowest_tempo, v >= 0x20 ? v : 32); break;
    case CMD_S:
      // S00 repeats the channel's last S command, which may be either of these.
      if (v == 0 || v >> 4 == 0xE) use->longest_row_delay = std::max(use->longest_row_delay, v ? v & 15 : 15);
      if (v == 0 || (v >> 4 == 0x6 && (v & 15))) use->fine_delays = true;
      // Each loop end plays the rows before it up to 1 + x times; once done, the channel's loop
      // starts after it, so the rows a pattern plays are bounded by the product over its loop ends.
      if (v == 0 || (v >> 4 == 0xB && (v & 15))) *loops *= 1 + (v ? v & 15 : 15);
      break;
    }
  }
  return 0;
}

// The module player's resampler steps through a loop once per repetition, so a short loop played
// at a high rate costs without bound. A first limit, on each sample alone: its loops may repeat at
// most 12000 times a second at note C-5 (the bound over the whole song is further below). IT's own
// limit on the C-5 rate applies to every sample.
constexpr uint32_t MAX_C5_SPEED = 9999999;
constexpr uint32_t MAX_LOOP_RATE = 12000;

bool loop_too_fast(const unsigned char *s, unsigned sflags)
{
  uint32_t length = le32(s + 0x30), c5 = le32(s + 0x3C);
  if (c5 > MAX_C5_SPEED) return true;
  for (int k = 0; k < 2; k++) {  // the loop, then the sustain loop
    if (!(sflags & (k ? 32 : 16))) continue;
    uint32_t begin = le32(s + (k ? 0x40 : 0x34)), end = le32(s + (k ? 0x44 : 0x38));
    if (begin >= end || end > length) continue;  // the player switches such a loop off
    if ((uint64_t)c5 > (uint64_t)MAX_LOOP_RATE * (end - begin)) return true;
  }
  return false;
}

// The resampler steps through a sample by a whole number of 1/65536 frames per output frame,
// rounded from the pitch into an int, and divides by that step. A step that rounds to 0 kills the
// process: the loader's run-through of the song renders at 65536 Hz, so that happens below 0.5 Hz
// (below 0.34 Hz at the game's 44100 Hz). A step past the int's range makes playback run
// backwards through memory for good: above 1.44 GHz at 44100 Hz. So every sample must stay within
// MIN_RATE..MAX_RATE at every pitch that playback can reach, which the player bounds as follows.
// - Note, slides and vibrato together are held within 128 semitones either side of C-5; only with
//   linear slides, so modules with Amiga slides are refused (their slides have no bound).
// - Then an arpeggio raises the pitch by up to 15 semitones, the sample's own vibrato moves it by up
//   to 4 * its depth, and an instrument's pitch envelope by 128 * its node values, in 1/256 semitone.
// - A stereo sample's C-5 rate is halved on loading.
// The limits leave a factor of two and of 1.4 for the player's float arithmetic; the game's own
// music keeps well inside them.
constexpr double MIN_RATE = 1.0;
constexpr double MAX_RATE = 1e9;
constexpr double PITCH_UNITS_PER_OCTAVE = 12 * 256;
constexpr double PITCH_RANGE = 32768;  // units either side of C-5
constexpr double ARPEGGIO_UP = 15 * 256;

struct PITCH_SPREAD {  // how far below and above the slid note a sample's pitch can go, in units
  double down, up;
};

struct PLAYABLE {
  unsigned number;
  uint32_t c5;  // as loaded
  unsigned vibrato_depth;
  uint32_t shortest_loop;  // frames a turn; 0: none
};

// The lowest and highest rates the sample can be played at, in Hz.
void rate_range(const PLAYABLE &s, PITCH_SPREAD envelope, double *lowest, double *highest)
{
  double vibrato = 4.0 * s.vibrato_depth;
  *lowest = s.c5 * exp2(-(PITCH_RANGE + vibrato + envelope.down) / PITCH_UNITS_PER_OCTAVE);
  *highest = s.c5 * exp2((PITCH_RANGE + ARPEGGIO_UP + vibrato + envelope.up) / PITCH_UNITS_PER_OCTAVE);
}

// The cost of short loops, which the resampler steps through once per repetition: a repetition
// takes it about 4 ns, in the loader's silent run-through of the whole song as in playback. So the
// repetitions a second, over every voice that can sound at once and at the highest pitch that the
// song's notes and effects reach, are held to a few per cent of a core, and their number over the
// run-through to about a second. That run-through ends when the song first repeats; its length is
// bounded by every order's rows played at the slowest tempo, the most ticks a row (with the ticks
// that each channel can add to it), the longest row delay and the pattern loops.
constexpr double MAX_LOOPS_PER_SECOND = 4e6;
constexpr double MAX_LOOPS_PER_SONG = 3e8;
constexpr double MAX_SONG_SECONDS = 3600;
constexpr int EMPTY_PATTERN_ROWS = 64;
constexpr int DUMB_NNA_VOICES = 192;  // notes that go on sounding after a new one, with instruments

// The shortest of the sample's loops as the player loads them (a stereo sample's are halved), in
// frames a turn.
uint32_t shortest_loop(const unsigned char *s, unsigned sflags)
{
  uint32_t shortest = 0;
  int halve = sflags & 4 ? 1 : 0;
  uint32_t length = le32(s + 0x30) >> halve;
  for (int k = 0; k < 2; k++) {  // the loop, then the sustain loop
    if (!(sflags & (k ? 32 : 16))) continue;
    uint32_t begin = le32(s + (k ? 0x40 : 0x34)) >> halve, end = le32(s + (k ? 0x44 : 0x38)) >> halve;
    if (begin >= end || end > length) continue;  // the player switches such a loop off
    // A ping-pong loop turns twice a round.
    uint32_t frames = sflags & (k ? 128 : 64) ? std::max(1u, (end - begin) / 2) : end - begin;
    if (!shortest || frames < shortest) shortest = frames;
  }
  return shortest;
}

// Pitch units above C-5 that a sample can reach in this song; the player's limit wherever slides or
// vibrato can take it there.
double highest_units(const SONG_USE &use, const PLAYABLE &s, PITCH_SPREAD envelope)
{
  double slid = use.raises_pitch ? PITCH_RANGE - 1 : std::min(PITCH_RANGE - 1, 256.0 * (use.highest_note - 60));
  return slid + (use.arpeggio ? ARPEGGIO_UP : 0) + 4.0 * s.vibrato_depth + envelope.up;
}

int check_module(CHECK *c, const unsigned char *d, size_t n)
{
  if (n < 0xC0 || memcmp(d, "IMPM", 4) != 0) return fail(c, "music: not an Impulse Tracker module");
  unsigned orders = le16(d + 0x20), instruments = le16(d + 0x22);
  unsigned samples = le16(d + 0x24), patterns = le16(d + 0x26);
  unsigned cmwt = le16(d + 0x2A), flags = le16(d + 0x2C), special = le16(d + 0x2E);
  if (orders < 1 || orders > 256 || instruments > 256 || samples > 256 || patterns > 256)
    return fail(c, "music: header counts out of range");
  if ((flags & 0x80) || (special & 8)) return fail(c, "music: embedded MIDI configuration not supported");
  if (!(flags & 8)) return fail(c, "music: Amiga slides not supported, only linear slides");
  // The player divides by the initial tempo; IT's own range is 32..255.
  if (d[0x33] < 32) return fail(c, "music: initial tempo %u out of range", d[0x33]);
  uint64_t tables = 0xC0 + (uint64_t)orders + 4 * ((uint64_t)instruments + samples + patterns);
  if (tables > n) return fail(c, "music: order and offset tables are cut short");
  const unsigned char *order = d + 0xC0;
  for (unsigned i = 0; i < orders; i++)
    if (order[i] < 254 && order[i] >= patterns) return fail(c, "music: order %u names a missing pattern", i);
  const unsigned char *ins_off = order + orders;
  const unsigned char *smp_off = ins_off + 4 * instruments;
  const unsigned char *pat_off = smp_off + 4 * samples;

  std::vector<PIECE> pieces;
  std::vector<PLAYABLE> playable;
  PITCH_SPREAD envelope = {0, 0};
  int keyboard_top = -1;  // the highest note an instrument's keyboard plays
  SONG_USE use = {0, 0, false, false, 0, 255, 0, false};
  std::vector<double> pattern_plays(patterns, EMPTY_PATTERN_ROWS);  // rows, times their loops
  if (special & 1) {  // a song message, read in its place even when empty
    uint64_t at = le32(d + 0x38);
    pieces.push_back({at, at + le16(d + 0x36), "message", 0});
  }
  if (instruments > 0 && cmwt < 0x200) return fail(c, "music: old-format instruments not supported");
  for (unsigned i = 0; i < instruments; i++) {
    uint64_t at = le32(ins_off + 4 * i);
    if (at + 554 > n) return fail(c, "music: instrument %u lies outside the module", i + 1);
    if (memcmp(d + at, "IMPI", 4) != 0) return fail(c, "music: instrument %u has no header", i + 1);
    for (unsigned e = 0; e < 3; e++)
      if (d[at + 0x130 + 82 * e + 1] > 25) return fail(c, "music: instrument %u envelope too long", i + 1);
    const unsigned char *pitch = d + at + 0x130 + 2 * 82;
    if ((pitch[0] & 1) && !(pitch[0] & 0x80))  // on, and not used as a filter envelope
      for (int k = 0; k < pitch[1]; k++) {
        envelope.down = std::max(envelope.down, -128.0 * (int8_t)pitch[6 + 3 * k]);
        envelope.up = std::max(envelope.up, 128.0 * (int8_t)pitch[6 + 3 * k]);
      }
    for (int k = 0; k < 120; k++) keyboard_top = std::max(keyboard_top, (int)d[at + 0x40 + 2 * k]);
    pieces.push_back({at, at + 554, "instrument", i + 1});
  }
  for (unsigned i = 0; i < samples; i++) {
    uint64_t at = le32(smp_off + 4 * i);
    if (at + 0x50 > n) return fail(c, "music: sample %u lies outside the module", i + 1);
    const unsigned char *s = d + at;
    if (memcmp(s, "IMPS", 4) != 0) return fail(c, "music: sample %u has no header", i + 1);
    pieces.push_back({at, at + 0x50, "sample", i + 1});
    unsigned sflags = s[0x12];
    if (!(sflags & 1)) continue;
    if (sflags & 8) return fail(c, "music: compressed sample %u not supported", i + 1);
    if (le32(s + 0x3C) == 0) return fail(c, "music: sample %u has a C-5 rate of 0", i + 1);
    if (loop_too_fast(s, sflags)) return fail(c, "music: sample %u loops too fast to render", i + 1);
    playable.push_back({i + 1, sflags & 4 ? le32(s + 0x3C) >> 1 : le32(s + 0x3C), s[0x4D], shortest_loop(s, sflags)});
    uint64_t bytes = (uint64_t)le32(s + 0x30) * (sflags & 2 ? 2 : 1) * (sflags & 4 ? 2 : 1);
    uint64_t data = le32(s + 0x48);
    if (data < at + 0x50) return fail(c, "music: sample %u data lies before its header", i + 1);
    if (data + bytes > n) return fail(c, "music: sample %u data lies outside the module", i + 1);
    if (bytes > 0) pieces.push_back({data, data + bytes, "sample data", i + 1});
  }
  for (unsigned i = 0; i < patterns; i++) {
    uint64_t at = le32(pat_off + 4 * i);
    if (at == 0) continue;  // an empty pattern
    if (at + 8 > n) return fail(c, "music: pattern %u lies outside the module", i);
    unsigned length = le16(d + at), rows = le16(d + at + 2);
    if (rows < 1 || rows > 256) return fail(c, "music: pattern %u has %u rows", i, rows);
    if (at + 8 + length > n) return fail(c, "music: pattern %u lies outside the module", i);
    double loops;
    if (check_pattern_rows(c, d + at + 8, length, i, &use, &loops)) return -1;
    pattern_plays[i] = rows * loops;
    pieces.push_back({at, at + 8 + length, "pattern", i});
  }
  std::sort(pieces.begin(), pieces.end(), [](const PIECE &a, const PIECE &b) { return a.begin < b.begin; });
  uint64_t end = tables;
  for (const PIECE &p : pieces) {
    if (p.end > n) return fail(c, "music: %s %u lies outside the module", p.what, p.number);
    if (p.begin < end) return fail(c, "music: %s %u overlaps another part", p.what, p.number);
    end = p.end;
  }
  for (const PLAYABLE &p : playable) {
    double lowest, highest;
    rate_range(p, envelope, &lowest, &highest);
    if (lowest < MIN_RATE) return fail(c, "music: sample %u can play too slowly to render", p.number);
    if (highest > MAX_RATE) return fail(c, "music: sample %u can play too fast to render", p.number);
  }

  double rows = 0;
  for (unsigned i = 0; i < orders; i++)
    if (order[i] < patterns) rows += pattern_plays[order[i]];
  unsigned speed = std::max(d[0x32] ? d[0x32] : 6u, use.fastest_speed);
  if (use.fine_delays) speed += 15 * __builtin_popcountll(use.channels);
  unsigned tempo = std::min((unsigned)d[0x33], use.slowest_tempo);
  double seconds = rows * (1 + use.longest_row_delay) * speed * 2.5 / tempo;
  if (seconds > MAX_SONG_SECONDS) return fail(c, "music: the song can play for too long before it repeats");
  use.highest_note = std::max(use.highest_note, keyboard_top);
  double voices = __builtin_popcountll(use.channels) + (instruments > 0 ? DUMB_NNA_VOICES : 0);
  for (const PLAYABLE &p : playable) {
    if (!p.shortest_loop) continue;
    double per_second = voices * p.c5 * exp2(highest_units(use, p, envelope) / PITCH_UNITS_PER_OCTAVE) / p.shortest_loop;
    if (per_second > MAX_LOOPS_PER_SECOND || per_second * seconds > MAX_LOOPS_PER_SONG)
      return fail(c, "music: sample %u loops too fast to render", p.number);
  }
  return 0;
}

int check_body(CHECK *c, int index, uint32_t type, const unsigned char *d, size_t n)
{
  switch (type) {
  case TYPE_BITMAP: return check_bitmap(c, index, d, n);
  case TYPE_SAMPLE: return check_sample(c, index, d, n);
  case TYPE_MUSIC: return check_module(c, d, n);
  case TYPE_PALETTE: return check_palette(c, index, d, n);
  }
  return fail(c, "object %d: unexpected type", index);
}

// The first 8 bytes: packed files are told apart from files of another kind.
int check_magic(CHECK *c, const unsigned char *data)
{
  if (memcmp(data, "slh!", 4) == 0) return fail(c, "packed data files are not supported");
  if (memcmp(data, "slh.", 4) != 0 || memcmp(data + 4, "ALL.", 4) != 0) return fail(c, "not a data file");
  return 0;
}

}  // namespace

unsigned datafile_object_type(int index)
{
  if (index < 0 || index >= DAT_COUNT) return 0;
  if (index < DAT_SND_START) return TYPE_BITMAP;
  if (index < DAT_MUSIC) return TYPE_SAMPLE;
  if (index == DAT_MUSIC) return TYPE_MUSIC;
  return TYPE_PALETTE;
}

// The whole check; where bodies is given, it is filled with each object's type and data.
static int walk_datafile(const unsigned char *data, size_t size, CHECK *c, DAT_BODY *bodies)
{
  if (size < 12) return fail(c, "file is too short for a data file header");
  if (check_magic(c, data)) return -1;
  uint32_t count = be32(data + 8);
  if (count != (uint32_t)DAT_COUNT)
    return fail(c, "file declares %u objects, the game needs %d", (unsigned)count, DAT_COUNT);
  size_t pos = 12;
  for (int index = 0; index < DAT_COUNT; index++) {
    uint32_t type;
    for (;;) {
      if (size - pos < 4) return fail(c, "file ends before object %d", index);
      type = be32(data + pos);
      if (type != TYPE_PROPERTY) break;
      if (size - pos < 12) return fail(c, "object %d: property cut short", index);
      uint32_t length = be32(data + pos + 8);
      if (length > size - pos - 12) return fail(c, "object %d: property runs past the end of the file", index);
      pos += 12 + length;
    }
    if (size - pos < 12) return fail(c, "file ends inside the header of object %d", index);
    int32_t stored = (int32_t)be32(data + pos + 4), unpacked = (int32_t)be32(data + pos + 8);
    pos += 12;
    if (unpacked < 0) return fail(c, "object %d: packed objects are not supported", index);
    if (stored < 0 || stored != unpacked) return fail(c, "object %d: inconsistent sizes", index);
    if ((size_t)stored > size - pos)
      return fail(c, "object %d: %d bytes declared, %zu left in the file", index, (int)stored, size - pos);
    uint32_t want = datafile_object_type(index);
    if (type != want)
      return fail(c, "object %d: %s where a %s belongs", index, type_name(type), type_name(want));
    if (check_body(c, index, type, data + pos, (size_t)stored)) return -1;
    if (bodies) bodies[index] = DAT_BODY{type, data + pos, (size_t)stored};
    pos += (size_t)stored;
  }
  return 0;  // trailing bytes are ignored by the loader, and so here
}

int check_datafile_bytes(const unsigned char *data, size_t size, char *why, size_t why_size)
{
  CHECK check = {why, why_size};
  if (why && why_size > 0) why[0] = 0;
  return walk_datafile(data, size, &check, nullptr);
}

// The file's bytes, bounded, with its header looked at as soon as it is in.
static int read_file_bytes(const char *path, std::vector<unsigned char> *out, CHECK *check)
{
  FILE *f = fopen(path, "rb");
  if (!f) return fail(check, "cannot open %s", path);
  std::vector<unsigned char> &bytes = *out;
  bytes.clear();
  unsigned char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
    // The header first, so that a device or a large file of another kind is told for what it is.
    size_t have = bytes.size();
    if (have < 8 && have + got >= 8) {
      unsigned char head[8];
      std::copy(bytes.begin(), bytes.end(), head);
      std::copy(chunk, chunk + (8 - have), head + have);
      if (check_magic(check, head)) {
        fclose(f);
        return -1;
      }
    }
    if (bytes.size() + got > MAX_FILE_SIZE) {
      fclose(f);
      return fail(check, "%s is too large for a data file", path);
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  bool read_error = ferror(f) != 0;
  fclose(f);
  if (read_error) return fail(check, "cannot read %s", path);
  if (bytes.empty()) return fail(check, "%s is empty", path);
  return 0;
}

int check_datafile(const char *path, char *why, size_t why_size)
{
  CHECK check = {why, why_size};
  if (why && why_size > 0) why[0] = 0;
  std::vector<unsigned char> bytes;
  if (read_file_bytes(path, &bytes, &check)) return -1;
  return check_datafile_bytes(bytes.data(), bytes.size(), why, why_size);
}

bool read_datafile_bytes(const unsigned char *data, size_t size, DAT_OBJECTS *out, char *why, size_t why_size)
{
  CHECK check = {why, why_size};
  if (why && why_size > 0) why[0] = 0;
  DAT_BODY bodies[DAT_COUNT] = {};
  if (walk_datafile(data, size, &check, bodies)) return false;
  *out = DAT_OBJECTS{};
  for (int i = 0; i < DAT_COUNT; i++) {
    const unsigned char *d = bodies[i].data;
    const size_t n = bodies[i].size;
    switch (bodies[i].type) {
    case TYPE_BITMAP: {
      DAT_BITMAP_OBJECT &b = out->bitmaps[i];
      b.w = (int)be16(d + 2);
      b.h = (int)be16(d + 4);
      b.pixels.assign(d + 6, d + n);
      break;
    }
    case TYPE_SAMPLE: {
      DAT_SAMPLE_OBJECT &smp = out->samples[i];
      int bits = (int16_t)be16(d);
      smp.stereo = bits < 0;
      smp.bits = bits < 0 ? -bits : bits;
      smp.freq = (int)be16(d + 2);
      smp.frames = be32(d + 4);
      smp.data.assign(d + 8, d + n);
      break;
    }
    case TYPE_MUSIC:
      out->music.assign(d, d + n);
      break;
    case TYPE_PALETTE:
      for (int c = 0; c < 256; c++)
        for (int k = 0; k < 3; k++) out->palette[c][k] = d[4 * c + k];
      break;
    }
  }
  return true;
}

bool read_datafile(const char *path, DAT_OBJECTS *out, char *why, size_t why_size)
{
  CHECK check = {why, why_size};
  if (why && why_size > 0) why[0] = 0;
  std::vector<unsigned char> bytes;
  if (read_file_bytes(path, &bytes, &check)) return false;
  return read_datafile_bytes(bytes.data(), bytes.size(), out, why, why_size);
}
