// Small synthesis kit shared by the sound effects and the music's instruments.
#ifndef SYNTH_H
#define SYNTH_H

#include <cstdint>
#include <vector>

constexpr double TWO_PI = 6.283185307179586;

typedef std::vector<double> WAVE;   // mono, nominally -1..1

// Deterministic white noise: the data file must come out byte-identical on every build.
struct NOISE {
  uint32_t state;
};
double noise_next(NOISE &n);        // uniform in -1..1

// Chamberlin state-variable filter; cutoff may change per sample.
struct SVF {
  double low = 0, band = 0;
};
struct SVF_OUT {
  double low, band, high;
};
SVF_OUT svf_step(SVF &f, double in, double cutoff_hz, double q, int rate);

// One-pole low-pass, for gentle smoothing.
struct ONE_POLE {
  double z = 0;
};
double one_pole_step(ONE_POLE &f, double in, double cutoff_hz, int rate);

double midi_hz(double note);        // 69 = A4 = 440 Hz
int frames_of(double seconds, int rate);

// Attack-decay envelope: rises as a half cosine over attack seconds, then falls exponentially
// with the given time constant.
double env_ad(double t, double attack, double decay);

// Raised-cosine fades at both ends, so a sound starts and stops at zero without a click.
void fade_edges(WAVE &w, int rate, double in_ms, double out_ms);
// Adds src into dst from frame at, scaled, growing dst when needed.
void mix_into(WAVE &dst, const WAVE &src, int at, double gain);
double peak_of(const WAVE &w);
double rms_of(const WAVE &w);
void normalize(WAVE &w, double peak);
std::vector<int16_t> to_pcm16(const WAVE &w);

#endif
