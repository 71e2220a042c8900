// The game's sound effects, synthesized; the music module is made in music.cpp.
#include <algorithm>
#include <cmath>
#include "datmaker.h"
#include "synth.h"
#include "../../src/rules/datids.h"
#include "../../src/rules/sound.h"

static const int RATE = 44100;
// The tile-selection tone is stored at the rate that tile kind 0 plays it, so its own pitch is
// the one heard for kind 0.
static const int TONE_RATE = 22050;

// Soft FM bell: a modulator at twice the pitch whose depth dies away faster than the note.
static WAVE bell(double hz, double seconds, double decay, double brightness, int rate)
{
  WAVE w(frames_of(seconds, rate));
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / rate;
    double index = brightness * exp(-t / (decay * 0.3));
    w[i] = env_ad(t, 0.003, decay) * sin(TWO_PI * hz * t + index * sin(TWO_PI * 2 * hz * t));
  }
  fade_edges(w, rate, 0, 20);
  return w;
}

// Run started: a quick rising chime, tonic, fifth, octave.
static WAVE sound_start(void)
{
  WAVE w;
  const double notes[] = {74, 81, 86};
  for (int k = 0; k < 3; k++) mix_into(w, bell(midi_hz(notes[k]), 0.55, 0.16, 1.2, RATE), frames_of(0.07 * k, RATE), 1.0);
  return w;
}

// Launch from a ramp: an upward whoop with a breath of air.
static WAVE sound_launch(void)
{
  WAVE w(frames_of(0.3, RATE));
  NOISE n{12345};
  SVF f;
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double hz = 260.0 * pow(3.0, std::min(t / 0.18, 1.0));
    phase += hz / RATE;
    double amp = env_ad(t, 0.012, 0.09);
    double air = svf_step(f, noise_next(n), 600.0 + 2400.0 * std::min(t / 0.2, 1.0), 3.0, RATE).band;
    w[i] = amp * (sin(TWO_PI * phase) + 0.4 * air);
  }
  fade_edges(w, RATE, 1, 30);
  return w;
}

// Bounce off a wall, or a landing: a wooden knock, a low body under a hollow tock. It plays
// softly and often, so it carries its weight in a short, dense ring rather than a loud peak.
static WAVE sound_bounce(void)
{
  WAVE w(frames_of(0.09, RATE));
  NOISE n{777};
  ONE_POLE lp;
  double phase = 0, tock = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    phase += (180.0 + 160.0 * exp(-t / 0.012)) / RATE;
    tock += (880.0 - 120.0 * std::min(t / 0.05, 1.0)) / RATE;
    double body = env_ad(t, 0.0015, 0.045) * (sin(TWO_PI * phase) + 0.3 * sin(2 * TWO_PI * phase));
    double wood = env_ad(t, 0.001, 0.03) * sin(TWO_PI * tock);
    double tick = exp(-t / 0.003) * one_pole_step(lp, noise_next(n), 2500, RATE);
    w[i] = tanh(1.8 * (body + 0.6 * wood + 0.4 * tick));
  }
  fade_edges(w, RATE, 1, 20);
  return w;
}

// Drop into a pit or a hole: a falling, hollow bloop.
static WAVE sound_drop(void)
{
  WAVE w(frames_of(0.36, RATE));
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double hz = 160.0 + 560.0 * exp(-t / 0.07);
    phase += hz / RATE;
    double amp = env_ad(t, 0.006, 0.1);
    w[i] = amp * (sin(TWO_PI * phase) + 0.25 * sin(2 * TWO_PI * phase));
  }
  fade_edges(w, RATE, 0, 40);
  return w;
}

// Interface click: a small bright tick, with just enough ring to be heard.
static WAVE sound_click(void)
{
  WAVE w(frames_of(0.06, RATE));
  NOISE n{4242};
  SVF f;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double tone = exp(-t / 0.014) * (sin(TWO_PI * 1800 * t) + 0.3 * sin(TWO_PI * 2700 * t));
    double snap = exp(-t / 0.0015) * svf_step(f, noise_next(n), 3500, 0.8, RATE).high;
    w[i] = tone + 0.5 * snap;
  }
  fade_edges(w, RATE, 0.7, 12);
  return w;
}

// Turned by a deflector: a light metallic ting with inharmonic partials.
static WAVE sound_deflect(void)
{
  WAVE w(frames_of(0.2, RATE));
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double index = 1.8 * exp(-t / 0.03);
    double ting = sin(TWO_PI * 1100 * t + index * sin(TWO_PI * 1100 * 1.41 * t));
    double low = sin(TWO_PI * 660 * t);
    w[i] = env_ad(t, 0.002, 0.085) * (ting + 0.35 * low);
  }
  fade_edges(w, RATE, 0, 30);
  return w;
}

// Explosion: a dark, falling noise burst over a low thump; kept free of harsh highs.
static WAVE sound_explosion(void)
{
  WAVE w(frames_of(1.0, RATE));
  NOISE n{31337};
  SVF f, g;
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double cutoff = 200.0 + 2800.0 * exp(-t / 0.12);
    double rumble = svf_step(f, noise_next(n), cutoff, 0.9, RATE).low;
    rumble = svf_step(g, rumble, cutoff * 1.5, 0.7, RATE).low;
    phase += (40.0 + 50.0 * exp(-t / 0.06)) / RATE;
    double thump = exp(-t / 0.14) * sin(TWO_PI * phase);
    w[i] = env_ad(t, 0.004, 0.28) * 1.6 * rumble + 0.8 * thump;
  }
  fade_edges(w, RATE, 1, 120);
  return w;
}

// Level solved: a reward. A quick run up the major chord over two octaves, landing on the whole
// chord ringing together, with a high sparkle on top as it settles.
static WAVE sound_solved(void)
{
  WAVE w;
  const double run[] = {62, 66, 69, 74, 78, 81};
  for (int k = 0; k < 6; k++) mix_into(w, bell(midi_hz(run[k]), 0.35, 0.12, 1.1, RATE), frames_of(0.055 * k, RATE), 0.55);
  const double chord[] = {74, 78, 81, 86};
  for (double note : chord) mix_into(w, bell(midi_hz(note), 1.25, 0.5, 0.9, RATE), frames_of(0.33, RATE), 0.5);
  const double sparkle[] = {93, 98, 102};
  for (int k = 0; k < 3; k++) mix_into(w, bell(midi_hz(sparkle[k]), 0.6, 0.18, 0.5, RATE), frames_of(0.42 + 0.07 * k, RATE), 0.22);
  w.resize(frames_of(1.6, RATE), 0.0);
  fade_edges(w, RATE, 0, 150);
  return w;
}

// Soft hollow voice for the failed jingle: a sine with a touch of odd harmonic.
static WAVE hollow(double hz, double seconds, double droop, int rate)
{
  WAVE w(frames_of(seconds, rate));
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / rate;
    double f = hz * pow(2.0, -droop * t / seconds / 12.0) * (1.0 + 0.006 * sin(TWO_PI * 5.0 * t) * std::min(t / 0.3, 1.0));
    phase += f / rate;
    double amp = env_ad(t, 0.02, seconds * 0.35);
    w[i] = amp * (sin(TWO_PI * phase) + 0.12 * sin(3 * TWO_PI * phase));
  }
  fade_edges(w, rate, 0, 60);
  return w;
}

// Level failed: a shrug, not a lament. Two soft, short notes a step down, "oh well", and a light
// ring-out; quiet at the player's every failed try.
static WAVE sound_failed(void)
{
  WAVE w;
  mix_into(w, hollow(midi_hz(72), 0.22, 0, RATE), 0, 0.8);
  mix_into(w, hollow(midi_hz(69), 0.8, 0.3, RATE), frames_of(0.2, RATE), 1.0);
  w.resize(frames_of(1.05, RATE), 0.0);
  fade_edges(w, RATE, 0, 100);
  return w;
}

// Tile-selection tone: a clean D5 with a little warmth, long enough to last the game's
// 300 ms fade even when played an octave up. The game plays it at up to full volume, so it is
// kept softer than the other sounds.
static WAVE sound_tone(void)
{
  WAVE w(frames_of(0.8, TONE_RATE));
  double hz = midi_hz(74);
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / TONE_RATE;
    double x = sin(TWO_PI * hz * t) + 0.15 * exp(-t / 0.1) * sin(TWO_PI * 2 * hz * t) +
               0.05 * exp(-t / 0.05) * sin(TWO_PI * 3 * hz * t);
    w[i] = env_ad(t, 0.004, 0.4) * x;
  }
  fade_edges(w, TONE_RATE, 0, 40);
  return w;
}

// Each sound's volume in the game and its level against EFFECTS_LUFS: the fanfare of a solved
// level stands out a little, a failed try is a little softer; a single explosion sits a little
// low, as two or more in a tick play 4 dB louder, and the tone starts high, as it is played
// softer for each tile kind, down to 6 dB lower.
static const struct {
  int volume;
  double offset_db;
} BALANCE[] = {
  {VOLUME_START, 0},   {VOLUME_LAUNCH, 0},        {VOLUME_BOUNCE, -0.5}, {VOLUME_DROP, 0},
  {VOLUME_CLICK, -1},  {VOLUME_DEFLECT, -0.5},    {VOLUME_ONE_EXPLOSION, -1.5},
  {VOLUME_SOLVED, +2}, {VOLUME_FAILED, -2},       {VOLUME_TONE, +2.9},
};

// Scales a sound to its loudness in the game.
static void balance(WAVE &w, int index, int rate)
{
  const auto &b = BALANCE[index - DAT_SND_START];
  double now = played_loudness(w, rate, b.volume);
  double gain = pow(10.0, (EFFECTS_LUFS + b.offset_db - now) / 20.0);
  for (double &x : w) x *= gain;
}

SOUND make_sample(int index)
{
  SOUND s;
  s.freq = index == DAT_SND_TONE ? TONE_RATE : RATE;
  WAVE w;
  switch (index) {
    case DAT_SND_START: w = sound_start(); break;
    case DAT_SND_LAUNCH: w = sound_launch(); break;
    case DAT_SND_BOUNCE: w = sound_bounce(); break;
    case DAT_SND_DROP: w = sound_drop(); break;
    case DAT_SND_CLICK: w = sound_click(); break;
    case DAT_SND_DEFLECT: w = sound_deflect(); break;
    case DAT_SND_EXPLOSION: w = sound_explosion(); break;
    case DAT_SND_SOLVED: w = sound_solved(); break;
    case DAT_SND_FAILED: w = sound_failed(); break;
    case DAT_SND_TONE: w = sound_tone(); break;
    default: break;
  }
  balance(w, index, s.freq);
  s.frames = to_pcm16(w);
  return s;
}
