// The game's music: synthesized instruments and a calm looping piece in D major, as an .it module.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "datmaker.h"
#include "music_it.h"
#include "synth.h"

static const int RATE = 44100;
static const int TEMPO = 88;            // beats per minute: four rows of six ticks make a beat
static const int ROWS_PER_BAR = 16;
static const int BARS_PER_SECTION = 4;
static const int ROWS_PER_SECTION = ROWS_PER_BAR * BARS_PER_SECTION;
static const double BAR_SECONDS = ROWS_PER_BAR * 6 * 2.5 / TEMPO;

// ---------------------------------------------------------------------------------------------
// Instruments. Each is a one-shot sample rendered at a reference pitch with its whole envelope
// baked in; the module plays it at other notes by resampling.

enum {
  SMP_BASS = 1, SMP_PAD_LOW, SMP_PAD_HIGH, SMP_KEYS, SMP_PLUCK, SMP_BELL,
  SMP_KICK, SMP_SNAP, SMP_HAT, SMP_SHAKER, SMP_COUNT = SMP_SHAKER
};

// Reference pitches (MIDI numbers) of the pitched samples; drums are played at note 60.
static const int BASS_REF = 40, PAD_LOW_REF = 56, PAD_HIGH_REF = 63, KEYS_REF = 76, PLUCK_REF = 60, BELL_REF = 72;

static IT_SAMPLE finish_sample(const char *name, WAVE w, int ref)
{
  fade_edges(w, RATE, 0, 30);
  normalize(w, 0.9);
  IT_SAMPLE s;
  s.name = name;
  s.c5_speed = it_c5_speed(RATE, ref);
  s.frames = to_pcm16(w);
  return s;
}

// Round plucked bass: a soft-clipped sine whose upper harmonics fade quickly.
static WAVE make_bass(void)
{
  double hz = midi_hz(BASS_REF);
  WAVE w(frames_of(2.2, RATE));
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double ph = TWO_PI * hz * t;
    double x = sin(ph) + 0.3 * exp(-t / 0.25) * sin(2 * ph) + 0.12 * exp(-t / 0.12) * sin(3 * ph);
    w[i] = env_ad(t, 0.006, 0.9) * tanh(1.3 * x);
  }
  return w;
}

// Warm pad: three slightly detuned soft saws, slow swell and release. The release is timed so
// that chords played a bar apart on alternating channels cross-fade into each other.
static WAVE make_pad(int ref)
{
  double hz = midi_hz(ref);
  WAVE w(frames_of(BAR_SECONDS * 1.6, RATE));
  const double detune[3] = {-0.11, 0.0, 0.12};
  double hold_end = BAR_SECONDS * 1.05, release = BAR_SECONDS * 0.55;
  ONE_POLE lp;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double x = 0;
    for (int v = 0; v < 3; v++) {
      double f = hz * pow(2.0, detune[v] / 12.0);
      for (int k = 1; k <= 10 && k * f < 5000; k++) x += sin(TWO_PI * k * f * t + v * 1.7 * k) / pow(k, 1.6);
    }
    double amp;
    if (t < 0.6) amp = 0.5 - 0.5 * cos(M_PI * t / 0.6);
    else if (t < hold_end) amp = 1.0 - 0.15 * (t - 0.6) / (hold_end - 0.6);
    else amp = 0.85 * (0.5 + 0.5 * cos(M_PI * std::min(1.0, (t - hold_end) / release)));
    w[i] = amp * one_pole_step(lp, x, 2200, RATE);
  }
  return w;
}

// Electric-piano lead: two-operator FM with a bright onset that mellows, a faint tine on top.
static WAVE make_keys(void)
{
  double hz = midi_hz(KEYS_REF);
  WAVE w(frames_of(2.6, RATE));
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double index = 0.25 + 1.3 * exp(-t / 0.2);
    double x = sin(TWO_PI * hz * t + index * sin(TWO_PI * hz * t));
    double tine = 0.12 * exp(-t / 0.03) * sin(TWO_PI * hz * 7 * t);
    w[i] = env_ad(t, 0.003, 0.9) * (x + tine) * (1.0 + 0.04 * sin(TWO_PI * 4.5 * t));
  }
  return w;
}

// Kalimba-like pluck for the arpeggios: fundamental with a quickly dying third harmonic.
static WAVE make_pluck(void)
{
  double hz = midi_hz(PLUCK_REF);
  WAVE w(frames_of(1.3, RATE));
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double x = sin(TWO_PI * hz * t) + 0.35 * exp(-t / 0.05) * sin(TWO_PI * 3 * hz * t) +
               0.1 * exp(-t / 0.02) * sin(TWO_PI * 5.4 * hz * t);
    w[i] = env_ad(t, 0.002, 0.35) * x;
  }
  return w;
}

// Soft glockenspiel for the quiet passages: a pure tone with the bar's inharmonic partial.
static WAVE make_bell(void)
{
  double hz = midi_hz(BELL_REF);
  WAVE w(frames_of(2.0, RATE));
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double x = sin(TWO_PI * hz * t) + 0.25 * exp(-t / 0.15) * sin(TWO_PI * 2.76 * hz * t) +
               0.08 * exp(-t / 0.05) * sin(TWO_PI * 5.4 * hz * t);
    w[i] = env_ad(t, 0.002, 0.6) * x;
  }
  return w;
}

// Gentle kick: a sine falling from 140 to 50 Hz with a rounded attack.
static WAVE make_kick(void)
{
  WAVE w(frames_of(0.45, RATE));
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    phase += (50.0 + 90.0 * exp(-t / 0.03)) / RATE;
    w[i] = env_ad(t, 0.002, 0.15) * sin(TWO_PI * phase);
  }
  return w;
}

// Finger-snap / rim: band-passed noise over a short woody tone.
static WAVE make_snap(void)
{
  WAVE w(frames_of(0.25, RATE));
  NOISE n{2024};
  SVF f;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double noise = svf_step(f, noise_next(n), 1900, 2.5, RATE).band;
    double body = exp(-t / 0.02) * sin(TWO_PI * 330 * t);
    w[i] = env_ad(t, 0.001, 0.045) * (1.5 * noise) + 0.5 * body;
  }
  return w;
}

// Closed hi-hat: high-passed noise, very short.
static WAVE make_hat(void)
{
  WAVE w(frames_of(0.12, RATE));
  NOISE n{99};
  SVF f;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    w[i] = env_ad(t, 0.0008, 0.022) * svf_step(f, noise_next(n), 7000, 0.9, RATE).high;
  }
  return w;
}

// Shaker: softer, slower noise swell for the quiet sections.
static WAVE make_shaker(void)
{
  WAVE w(frames_of(0.2, RATE));
  NOISE n{555};
  SVF f;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    w[i] = env_ad(t, 0.015, 0.04) * svf_step(f, noise_next(n), 5500, 1.2, RATE).band;
  }
  return w;
}

static std::vector<IT_SAMPLE> make_instruments(void)
{
  std::vector<IT_SAMPLE> s;
  s.push_back(finish_sample("Bass", make_bass(), BASS_REF));
  s.push_back(finish_sample("Pad low", make_pad(PAD_LOW_REF), PAD_LOW_REF));
  s.push_back(finish_sample("Pad high", make_pad(PAD_HIGH_REF), PAD_HIGH_REF));
  s.push_back(finish_sample("Keys", make_keys(), KEYS_REF));
  s.push_back(finish_sample("Pluck", make_pluck(), PLUCK_REF));
  s.push_back(finish_sample("Bell", make_bell(), BELL_REF));
  s.push_back(finish_sample("Kick", make_kick(), 60));
  s.push_back(finish_sample("Snap", make_snap(), 60));
  s.push_back(finish_sample("Hat", make_hat(), 60));
  s.push_back(finish_sample("Shaker", make_shaker(), 60));
  return s;
}

// ---------------------------------------------------------------------------------------------
// The score.

enum {
  CH_BASS, CH_PAD_A, CH_PAD_B = CH_PAD_A + 4, CH_ARP = CH_PAD_B + 4, CH_LEAD, CH_ECHO, CH_BELL,
  CH_KICK, CH_SNAP, CH_HAT, CH_SHAKER, N_CHANNELS
};

// Stereo placement: the rhythm in the middle, the pad spread, melodies off to either side.
static const int CHANNEL_PAN[N_CHANNELS] = {
  32, 18, 27, 37, 46, 18, 27, 37, 46, 20, 40, 22, 44, 32, 29, 39, 25,
};

struct CHORD {
  const char *name;
  int bass;       // root in the bass octave
  int bass2;      // the bass line's other note: the chord's fifth, near the root
  int pad[4];     // voicing, kept close for smooth voice leading
};

static const CHORD CHORDS[] = {
  {"Dmaj9", 38, 45, {54, 57, 61, 64}},
  {"Bm7", 35, 42, {54, 57, 59, 62}},
  {"Gmaj7", 43, 38, {55, 59, 62, 66}},
  {"A6", 45, 40, {57, 61, 64, 66}},
  {"F#m7", 42, 37, {54, 57, 61, 64}},
  {"Em7", 40, 47, {55, 59, 62, 64}},
  {"A9sus", 45, 40, {55, 59, 62, 64}},
  {"A7", 45, 40, {55, 57, 61, 64}},
  {"Gm6", 43, 38, {55, 58, 62, 64}},
  {"D/F#", 42, 45, {57, 61, 62, 66}},
  {"Em7/D", 38, 43, {55, 59, 62, 64}},
};

static const CHORD &chord_named(const char *name)
{
  for (const CHORD &c : CHORDS)
    if (strcmp(c.name, name) == 0) return c;
  fprintf(stderr, "music: unknown chord %s\n", name);
  exit(1);
}

enum DRUMS { DRUMS_NONE, DRUMS_LIGHT, DRUMS_FULL, DRUMS_SHAKER, DRUMS_BUILD };
enum BASSLINE { BASS_HELD, BASS_GROOVE, BASS_SPARSE };
enum ARP { ARP_WAVE, ARP_CROSS, ARP_SPARKLE };

// Four bars of music: chords, how each part plays, and the melodies as "note:rows" tokens.
struct SECTION {
  const char *chords[BARS_PER_SECTION];
  BASSLINE bass;
  ARP arp;
  int pad_volume, arp_volume;
  DRUMS drums;
  bool fill;           // a snare fill in the last bar
  bool quiet_end;      // drums drop out in the last bar, to settle back into the opening
  const char *lead;    // keys
  bool echo;           // keys repeated softly a dotted eighth later, on the other side
  bool sparkle;        // bells doubling the keys an octave up
  const char *bell;
};

static const char *const CHORDS_A[] = {"Dmaj9", "Bm7", "Gmaj7", "A6"};
static const char *const CHORDS_B1[] = {"Gmaj7", "A6", "F#m7", "Bm7"};
static const char *const CHORDS_B2[] = {"Em7", "F#m7", "Gmaj7", "A9sus"};
static const char *const CHORDS_C1[] = {"Gmaj7", "Gm6", "D/F#", "Bm7"};
static const char *const CHORDS_C2[] = {"Em7", "Em7/D", "A9sus", "A7"};

static const char *const MELODY_A =
  "F#5:4 A5:2 F#5:2 E5:4 D5:4 | C#5:4 D5:2 B4:2 F#4:8 | G4:2 A4:2 B4:4 D5:4 F#5:4 | E5:6 C#5:2 A4:8";
static const char *const MELODY_A2 =
  "F#5:4 A5:2 F#5:2 E5:4 D5:2 E5:2 | F#5:4 D5:2 B4:2 D5:4 A5:4 | G5:6 F#5:2 D5:4 B4:4 | C#5:2 D5:2 E5:12";
static const char *const MELODY_A_END =
  "F#5:4 A5:2 F#5:2 E5:4 D5:2 E5:2 | F#5:4 D5:2 B4:2 D5:4 A5:4 | G5:6 F#5:2 D5:4 B4:4 | E5:4 F#5:2 E5:2 C#5:8";
static const char *const MELODY_B1 =
  "B4:4 D5:4 F#5:6 E5:2 | E5:2 F#5:2 E5:4 C#5:4 A4:4 | C#5:6 A4:2 C#5:4 E5:4 | D5:8 C#5:4 B4:4";
static const char *const MELODY_B2 =
  "G5:4 F#5:2 E5:2 B4:4 E5:4 | F#5:4 E5:2 C#5:2 A4:8 | B4:2 D5:2 G5:4 F#5:4 D5:4 | E5:8 -:4 D5:2 E5:2";
static const char *const BELL_INTRO = "-:16 | -:16 | -:8 B4:4 D5:4 | E5:16";
static const char *const BELL_C1 = "B4:4 D5:4 F#5:8 | Bb4:4 D5:4 E5:8 | A4:4 D5:4 F#5:4 E5:4 | D5:8 B4:8";
static const char *const BELL_C2 = "G4:4 B4:4 E5:8 | D5:4 B4:4 G4:8 | E5:4 D5:4 B4:8 | C#5:8 E5:4 G5:4";

#define SEC(ch) {ch[0], ch[1], ch[2], ch[3]}
static const SECTION SONG[] = {
  // opening: pad, arpeggio and a hint of the tune
  {SEC(CHORDS_A), BASS_HELD, ARP_WAVE, 28, 34, DRUMS_NONE, false, false, nullptr, false, false, BELL_INTRO},
  {SEC(CHORDS_A), BASS_GROOVE, ARP_WAVE, 24, 26, DRUMS_LIGHT, false, false, MELODY_A, false, false, nullptr},
  {SEC(CHORDS_A), BASS_GROOVE, ARP_WAVE, 24, 26, DRUMS_FULL, true, false, MELODY_A2, false, false, nullptr},
  {SEC(CHORDS_B1), BASS_GROOVE, ARP_CROSS, 26, 26, DRUMS_FULL, false, false, MELODY_B1, true, false, nullptr},
  {SEC(CHORDS_B2), BASS_GROOVE, ARP_CROSS, 26, 26, DRUMS_FULL, true, false, MELODY_B2, true, false, nullptr},
  {SEC(CHORDS_A), BASS_GROOVE, ARP_WAVE, 24, 24, DRUMS_FULL, false, false, MELODY_A, true, true, nullptr},
  {SEC(CHORDS_A), BASS_GROOVE, ARP_WAVE, 24, 24, DRUMS_FULL, false, false, MELODY_A2, true, false, nullptr},
  // the quiet middle: bells over a sparkling arpeggio
  {SEC(CHORDS_C1), BASS_SPARSE, ARP_SPARKLE, 30, 30, DRUMS_SHAKER, false, false, nullptr, false, false, BELL_C1},
  {SEC(CHORDS_C2), BASS_SPARSE, ARP_SPARKLE, 30, 30, DRUMS_BUILD, false, false, nullptr, false, false, BELL_C2},
  {SEC(CHORDS_B1), BASS_GROOVE, ARP_CROSS, 26, 26, DRUMS_FULL, false, false, MELODY_B1, false, false, nullptr},
  {SEC(CHORDS_B2), BASS_GROOVE, ARP_CROSS, 26, 26, DRUMS_FULL, true, false, MELODY_B2, true, false, nullptr},
  {SEC(CHORDS_A), BASS_GROOVE, ARP_WAVE, 24, 26, DRUMS_FULL, false, false, MELODY_A, true, true, nullptr},
  // the last bar thins out and the song begins again
  {SEC(CHORDS_A), BASS_GROOVE, ARP_WAVE, 24, 26, DRUMS_LIGHT, false, true, MELODY_A_END, true, false, nullptr},
};
#undef SEC
static const int N_SECTIONS = sizeof SONG / sizeof SONG[0];

// The whole song as one grid of rows; cut into patterns at the end.
struct SCORE {
  IT_PATTERN grid;
};

static void put_note(SCORE &sc, int row, int channel, int note, int sample, int volume)
{
  if (row >= sc.grid.rows) return;   // a tail that would run past the loop point
  IT_CELL &c = pattern_cell(sc.grid, row, channel);
  if (c.note >= 0) {
    fprintf(stderr, "music: two notes at row %d on channel %d\n", row, channel);
    exit(1);
  }
  c.note = note;
  c.sample = sample;
  c.volume = std::max(0, std::min(64, volume));
}

[[noreturn]] static void bad_pitch(const std::string &s)
{
  fprintf(stderr, "music: bad pitch \"%s\"\n", s.c_str());
  exit(1);
}

// "F#5" -> 78; "-" -> -1 (a rest).
static int parse_pitch(const std::string &s)
{
  if (s == "-") return -1;
  static const int letter[7] = {9, 11, 0, 2, 4, 5, 7};   // A..G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') bad_pitch(s);
  int pc = letter[s[0] - 'A'];
  size_t i = 1;
  if (i < s.size() && s[i] == '#') { pc++; i++; }
  else if (i < s.size() && s[i] == 'b') { pc--; i++; }
  if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') bad_pitch(s);
  return 12 * (s[i] - '0' + 1) + pc;
}

struct MELODY_NOTE {
  int row, pitch, rows;
};

// Melody text to notes, checking that every bar is exactly one bar long.
static std::vector<MELODY_NOTE> parse_melody(const char *text)
{
  std::vector<MELODY_NOTE> out;
  int row = 0, bar_start = 0;
  const char *p = text;
  while (*p) {
    while (*p == ' ') p++;
    if (!*p) break;
    if (*p == '|') {
      if (row - bar_start != ROWS_PER_BAR) {
        fprintf(stderr, "music: a bar of \"%s\" has %d rows\n", text, row - bar_start);
        exit(1);
      }
      bar_start = row;
      p++;
      continue;
    }
    const char *end = p;
    while (*end && *end != ' ' && *end != '|') end++;
    std::string tok(p, end);
    size_t colon = tok.find(':');
    int rows = colon == std::string::npos ? 0 : atoi(tok.c_str() + colon + 1);
    if (rows <= 0) {
      fprintf(stderr, "music: bad token \"%s\"\n", tok.c_str());
      exit(1);
    }
    out.push_back({row, parse_pitch(tok.substr(0, colon)), rows});
    row += rows;
    p = end;
  }
  if (row != ROWS_PER_SECTION || row - bar_start != ROWS_PER_BAR) {
    fprintf(stderr, "music: \"%s\" lasts %d rows\n", text, row);
    exit(1);
  }
  return out;
}

static void place_melody(SCORE &sc, int at, const char *text, int channel, int sample, int volume, int delay,
                         int transpose)
{
  for (const MELODY_NOTE &n : parse_melody(text)) {
    if (n.pitch < 0) continue;
    // A little weight on the beat and on long notes.
    int v = volume + (n.row % 4 == 0 ? 3 : 0) + (n.rows >= 8 ? 2 : 0);
    put_note(sc, at + n.row + delay, channel, n.pitch + transpose, sample, v);
  }
}

static int pad_sample(int note) { return note < 60 ? SMP_PAD_LOW : SMP_PAD_HIGH; }

static void place_bar_harmony(SCORE &sc, int row, int bar, const SECTION &s, const CHORD &c)
{
  // Pads alternate between two sets of channels, so one chord releases while the next swells.
  int pad_base = bar % 2 == 0 ? CH_PAD_A : CH_PAD_B;
  for (int v = 0; v < 4; v++) put_note(sc, row, pad_base + v, c.pad[v], pad_sample(c.pad[v]), s.pad_volume);

  int root = c.bass, fifth = c.bass2;
  switch (s.bass) {
    case BASS_HELD: put_note(sc, row, CH_BASS, root, SMP_BASS, 52); put_note(sc, row + 10, CH_BASS, root, SMP_BASS, 32); break;
    case BASS_SPARSE: put_note(sc, row, CH_BASS, root, SMP_BASS, 56); put_note(sc, row + 8, CH_BASS, fifth, SMP_BASS, 40); break;
    case BASS_GROOVE:
      put_note(sc, row, CH_BASS, root, SMP_BASS, 60);
      put_note(sc, row + 6, CH_BASS, root, SMP_BASS, 42);
      put_note(sc, row + 8, CH_BASS, fifth, SMP_BASS, 52);
      put_note(sc, row + 14, CH_BASS, root + 12, SMP_BASS, 38);
      break;
  }

  static const int wave[8] = {0, 1, 2, 3, 2, 1, 0, 1};
  static const int cross[8] = {0, 2, 1, 3, 0, 2, 1, 3};
  static const int sparkle_rows[6] = {0, 3, 6, 8, 11, 14};
  static const int sparkle[6] = {3, 2, 1, 3, 2, 0};
  switch (s.arp) {
    case ARP_WAVE:
    case ARP_CROSS:
      for (int k = 0; k < 8; k++) {
        int voice = s.arp == ARP_WAVE ? wave[k] : cross[k];
        int note = c.pad[voice] + (s.arp == ARP_CROSS && k % 4 == 3 ? 12 : 0);
        put_note(sc, row + 2 * k, CH_ARP, note, SMP_PLUCK, s.arp_volume + (k % 2 == 0 ? 4 : -2));
      }
      break;
    case ARP_SPARKLE:
      for (int k = 0; k < 6; k++)
        put_note(sc, row + sparkle_rows[k], CH_ARP, c.pad[sparkle[k]] + 12, SMP_PLUCK, s.arp_volume - 2 * (k % 3));
      break;
  }
}

static void place_bar_drums(SCORE &sc, int row, int bar, const SECTION &s)
{
  bool last = bar == BARS_PER_SECTION - 1;
  DRUMS d = s.drums;
  if (last && s.quiet_end) {
    put_note(sc, row, CH_KICK, 60, SMP_KICK, 34);
    put_note(sc, row, CH_SHAKER, 60, SMP_SHAKER, 18);
    return;
  }
  if (d == DRUMS_LIGHT || d == DRUMS_FULL) {
    put_note(sc, row, CH_KICK, 60, SMP_KICK, d == DRUMS_FULL ? 54 : 46);
    put_note(sc, row + 10, CH_KICK, 60, SMP_KICK, d == DRUMS_FULL ? 42 : 36);
    for (int k = 0; k < 8; k++) {
      if (d == DRUMS_LIGHT && k % 2 == 0) continue;
      put_note(sc, row + 2 * k, CH_HAT, 60, SMP_HAT, k % 2 ? 24 : 15);
    }
  }
  if (d == DRUMS_FULL) {
    if (last && s.fill) {
      put_note(sc, row + 4, CH_SNAP, 60, SMP_SNAP, 36);
      put_note(sc, row + 12, CH_SNAP, 60, SMP_SNAP, 30);
      put_note(sc, row + 14, CH_SNAP, 60, SMP_SNAP, 33);
      put_note(sc, row + 15, CH_SNAP, 60, SMP_SNAP, 37);
    } else {
      put_note(sc, row + 4, CH_SNAP, 60, SMP_SNAP, 36);
      put_note(sc, row + 12, CH_SNAP, 60, SMP_SNAP, 36);
    }
    put_note(sc, row + 7, CH_SHAKER, 60, SMP_SHAKER, 12);
    put_note(sc, row + 15, CH_SHAKER, 60, SMP_SHAKER, 12);
  }
  if (d == DRUMS_SHAKER || d == DRUMS_BUILD) {
    for (int k = 0; k < 8; k++) put_note(sc, row + 2 * k, CH_SHAKER, 60, SMP_SHAKER, k % 2 ? 22 : 14);
    if (d == DRUMS_BUILD && bar >= 2) {
      for (int k = 0; k < 4; k++) put_note(sc, row + 4 * k, CH_KICK, 60, SMP_KICK, 22 + 4 * k + 6 * (bar - 2));
      if (last) {
        put_note(sc, row + 12, CH_SNAP, 60, SMP_SNAP, 20);
        put_note(sc, row + 14, CH_SNAP, 60, SMP_SNAP, 30);
      }
    }
  }
}

static SCORE compose(void)
{
  SCORE sc;
  sc.grid = make_pattern(N_SECTIONS * ROWS_PER_SECTION, N_CHANNELS);
  for (int si = 0; si < N_SECTIONS; si++) {
    const SECTION &s = SONG[si];
    int at = si * ROWS_PER_SECTION;
    for (int bar = 0; bar < BARS_PER_SECTION; bar++) {
      int row = at + bar * ROWS_PER_BAR;
      place_bar_harmony(sc, row, bar, s, chord_named(s.chords[bar]));
      place_bar_drums(sc, row, bar, s);
    }
    if (s.lead) {
      place_melody(sc, at, s.lead, CH_LEAD, SMP_KEYS, 50, 0, 0);
      if (s.echo) place_melody(sc, at, s.lead, CH_ECHO, SMP_KEYS, 17, 3, 0);
      if (s.sparkle) place_melody(sc, at, s.lead, CH_BELL, SMP_BELL, 16, 0, 12);
    }
    if (s.bell) place_melody(sc, at, s.bell, CH_BELL, SMP_BELL, 34, 0, 0);
  }
  return sc;
}

std::vector<uint8_t> make_music(void)
{
  IT_MODULE m;
  m.title = "Orvane";
  m.speed = 6;
  m.tempo = TEMPO;
  // A bed under the effects: on average 6 dB below their level, its loudest moments 3 dB below
  // (orvane-render reports both).
  m.global_volume = 38;
  m.mix_volume = 34;
  m.channel_pan.assign(CHANNEL_PAN, CHANNEL_PAN + N_CHANNELS);
  m.samples = make_instruments();
  SCORE sc = compose();
  for (int si = 0; si < N_SECTIONS; si++) {
    IT_PATTERN p = make_pattern(ROWS_PER_SECTION, N_CHANNELS);
    for (int r = 0; r < ROWS_PER_SECTION; r++)
      for (int ch = 0; ch < N_CHANNELS; ch++)
        pattern_cell(p, r, ch) = pattern_cell(sc.grid, si * ROWS_PER_SECTION + r, ch);
    m.patterns.push_back(p);
    m.orders.push_back(si);
  }
  return write_it(m);
}
