// The game's sound effects, synthesized; the music module is made in music.cpp.
#include <algorithm>
#include <cmath>
#include "datmaker.h"
#include "synth.h"
#include "../../src/datids.h"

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
  normalize(w, 0.65);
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
  normalize(w, 0.7);
  return w;
}

// Bounce off a wall, or a landing: a short wooden knock.
static WAVE sound_bounce(void)
{
  WAVE w(frames_of(0.07, RATE));
  NOISE n{777};
  ONE_POLE lp;
  double phase = 0;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    phase += (190.0 + 210.0 * exp(-t / 0.01)) / RATE;
    double body = env_ad(t, 0.0015, 0.016) * (sin(TWO_PI * phase) + 0.3 * sin(2 * TWO_PI * phase));
    double tick = exp(-t / 0.003) * one_pole_step(lp, noise_next(n), 2500, RATE);
    w[i] = body + 0.5 * tick;
  }
  fade_edges(w, RATE, 1, 15);
  normalize(w, 0.8);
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
  normalize(w, 0.7);
  return w;
}

// Interface click: a tiny bright tick.
static WAVE sound_click(void)
{
  WAVE w(frames_of(0.025, RATE));
  NOISE n{4242};
  SVF f;
  for (size_t i = 0; i < w.size(); i++) {
    double t = (double)i / RATE;
    double tone = exp(-t / 0.004) * sin(TWO_PI * 1800 * t);
    double snap = exp(-t / 0.0015) * svf_step(f, noise_next(n), 3500, 0.8, RATE).high;
    w[i] = tone + 0.5 * snap;
  }
  fade_edges(w, RATE, 0.7, 8);
  normalize(w, 0.55);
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
    w[i] = env_ad(t, 0.002, 0.055) * (ting + 0.35 * low);
  }
  fade_edges(w, RATE, 0, 30);
  normalize(w, 0.7);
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
  normalize(w, 0.85);
  return w;
}

// Level solved: a bright rising arpeggio that settles on a ringing major chord.
static WAVE sound_solved(void)
{
  WAVE w;
  const double notes[] = {74, 78, 81, 86};
  for (int k = 0; k < 4; k++) {
    double gain = k == 3 ? 1.0 : 0.8;
    mix_into(w, bell(midi_hz(notes[k]), 1.4 - 0.11 * k, 0.45, 1.0, RATE), frames_of(0.11 * k, RATE), gain);
  }
  mix_into(w, bell(midi_hz(93), 1.0, 0.35, 0.6, RATE), frames_of(0.33, RATE), 0.35);
  w.resize(frames_of(1.6, RATE), 0.0);
  fade_edges(w, RATE, 0, 150);
  normalize(w, 0.5);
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

// Level failed: three gently falling notes, the last sagging flat.
static WAVE sound_failed(void)
{
  WAVE w;
  mix_into(w, hollow(midi_hz(69), 0.3, 0, RATE), 0, 0.9);
  mix_into(w, hollow(midi_hz(65), 0.3, 0, RATE), frames_of(0.25, RATE), 0.9);
  mix_into(w, hollow(midi_hz(62), 1.0, 1.0, RATE), frames_of(0.5, RATE), 1.0);
  fade_edges(w, RATE, 0, 100);
  normalize(w, 0.85);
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
  normalize(w, 0.42);
  return w;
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
  s.frames = to_pcm16(w);
  return s;
}
