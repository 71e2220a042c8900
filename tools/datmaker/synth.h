// Small synthesis kit shared by the sound effects and the music's instruments.
#ifndef SYNTH_H
#define SYNTH_H

#include <cstddef>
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

// Perceived loudness in LUFS: the signal K-weighted (the ear's sensitivity to pitch, as broadcast
// loudness meters weigh it), then the mean square of its loudest 400 ms, with the channels'
// powers summed. A sound shorter than that is measured over 400 ms all the same, since the ear
// hears a very short sound as softer. Samples are interleaved, full scale is 1, gain scales them.
double loudness_lufs(const double *samples, size_t frames, int channels, int rate, double gain = 1.0);
// The same over the whole signal: the average loudness of a long piece such as the music.
double average_loudness_lufs(const double *samples, size_t frames, int channels, int rate);
double loudness_lufs(const WAVE &w, int rate, double gain = 1.0);
// The loudness every sound effect is set to, as the game plays it: each lies within 3 dB of it,
// and the music stays under it.
constexpr double EFFECTS_LUFS = -24.0;

// The loudness of a mono sound as the game plays it at volume (0 to 255): the library mixes it
// into both channels at volume / 255 each.
double played_loudness(const WAVE &w, int rate, int volume);

#endif
