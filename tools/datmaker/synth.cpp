// Small synthesis kit shared by the sound effects and the music's instruments.
#include "synth.h"
#include <algorithm>
#include <cmath>

// Generates, filters, shapes, mixes and measures sounds held as vectors of doubles. The generators
// and filters advance one sample per call and keep their history in a struct the caller owns, so a
// separate signal needs a separate struct. The loudness functions share one path: weighted_power
// runs the samples through two biquads and sums the channels' squares, a mean is taken over a
// window or the whole signal, and lufs_of turns it into decibels.
double noise_next(NOISE &n)
{
  // xorshift32: fast, portable, and the same sequence everywhere.
  uint32_t x = n.state ? n.state : 0x9E3779B9u;
  // A zero state would stay zero through these shifts, hence the nonzero replacement above.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  n.state = x;
  return (double)x / 2147483648.0 - 1.0;
}

SVF_OUT svf_step(SVF &f, double in, double cutoff_hz, double q, int rate)
{
  // Keep the coefficient in the filter's stable range.
  double c = 2.0 * sin(M_PI * std::min(cutoff_hz, rate / 6.0) / rate);
  // A higher q means less damping and a stronger resonance at the cutoff. The order of the updates
  // matters: low uses the previous band, high the new low, and band the new high.
  double damp = 1.0 / q;
  f.low += c * f.band;
  double high = in - f.low - damp * f.band;
  f.band += c * high;
  return {f.low, f.band, high};
}

double one_pole_step(ONE_POLE &f, double in, double cutoff_hz, int rate)
{
  // The fraction of the remaining distance to the input covered in one sample; the exponential
  // keeps it below 1 for any positive cutoff.
  double a = 1.0 - exp(-TWO_PI * cutoff_hz / rate);
  f.z += a * (in - f.z);
  return f.z;
}

double midi_hz(double note)
{
  return 440.0 * pow(2.0, (note - 69.0) / 12.0);
}

int frames_of(double seconds, int rate)
{
  return (int)lround(seconds * rate);
}

double env_ad(double t, double attack, double decay)
{
  if (t < 0) return 0;
  // Both branches give 1 at t = attack, so the curve has no step there. An attack of 0 never
  // reaches this division.
  if (t < attack) return 0.5 - 0.5 * cos(M_PI * t / attack);
  return exp(-(t - attack) / decay);
}

void fade_edges(WAVE &w, int rate, double in_ms, double out_ms)
{
  int n = (int)w.size();
  // Capping at n keeps a fade inside a short sound; the two fades may then overlap and their gains
  // multiply.
  int fi = std::min(n, frames_of(in_ms / 1000.0, rate));
  int fo = std::min(n, frames_of(out_ms / 1000.0, rate));
  for (int i = 0; i < fi; i++) w[i] *= 0.5 - 0.5 * cos(M_PI * i / fi);
  for (int i = 0; i < fo; i++) w[n - 1 - i] *= 0.5 - 0.5 * cos(M_PI * i / fo);
}

void mix_into(WAVE &dst, const WAVE &src, int at, double gain)
{
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0);
  for (size_t i = 0; i < src.size(); i++) dst[at + i] += gain * src[i];
}

double peak_of(const WAVE &w)
{
  double p = 0;
  for (double x : w) p = std::max(p, fabs(x));
  return p;
}

double rms_of(const WAVE &w)
{
  double s = 0;
  for (double x : w) s += x * x;
  return w.empty() ? 0 : sqrt(s / w.size());
}

void normalize(WAVE &w, double peak)
{
  double p = peak_of(w);
  // Silence has no peak to scale by and is left as it is.
  if (p <= 0) return;
  for (double &x : w) x *= peak / p;
}

std::vector<int16_t> to_pcm16(const WAVE &w)
{
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); i++) {
    // Clamping first prevents overflow of the 16-bit range; full scale maps to -32767 and 32767.
    double x = std::max(-1.0, std::min(1.0, w[i]));
    out[i] = (int16_t)lround(x * 32767.0);
  }
  return out;
}

// A biquad filter from its s-plane design, through the bilinear transform at the given rate.
struct BIQUAD {
  // The coefficients are stored for a leading feedback coefficient of 1, which is why the designs
  // below divide by a0.
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

static double biquad_step(BIQUAD &f, double x)
{
  double y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
  f.x2 = f.x1;
  f.x1 = x;
  f.y2 = f.y1;
  f.y1 = y;
  return y;
}

// The two stages of the K weighting: a high shelf of about +4 dB above 1.5 kHz (the head's
// effect), then a high-pass near 38 Hz.
static BIQUAD k_shelf(int rate)
{
  const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
  // vh is the gain at the top of the spectrum, 10^(4/20) or about 1.58; low frequencies pass with
  // gain 1.
  double k = tan(M_PI * f0 / rate), vh = pow(10.0, gain_db / 20.0), vb = pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  return BIQUAD{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

static BIQUAD k_highpass(int rate)
{
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  double k = tan(M_PI * f0 / rate);
  double a0 = 1.0 + k / q + k * k;
  return BIQUAD{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Power of each frame, summed over the channels after weighting.
static std::vector<double> weighted_power(const double *samples, size_t frames, int channels, int rate, double gain)
{
  std::vector<double> power(frames, 0.0);
  for (int c = 0; c < channels; c++) {
    // New filters for each channel, so that one channel's history does not leak into the next.
    BIQUAD shelf = k_shelf(rate), hp = k_highpass(rate);
    for (size_t i = 0; i < frames; i++) {
      double y = biquad_step(hp, biquad_step(shelf, gain * samples[i * channels + c]));
      power[i] += y * y;
    }
  }
  return power;
}

// Silence would give a logarithm of zero, so -99 stands for it.
static double lufs_of(double mean_square) { return mean_square > 0 ? -0.691 + 10.0 * log10(mean_square) : -99.0; }

double average_loudness_lufs(const double *samples, size_t frames, int channels, int rate)
{
  std::vector<double> power = weighted_power(samples, frames, channels, rate, 1.0);
  double sum = 0;
  for (double p : power) sum += p;
  return lufs_of(frames ? sum / frames : 0);
}

double loudness_lufs(const double *samples, size_t frames, int channels, int rate, double gain)
{
  std::vector<double> power = weighted_power(samples, frames, channels, rate, gain);
  // The loudest 400 ms window, sliding by 10 ms; a short sound is padded with silence.
  size_t window = (size_t)(0.4 * rate), hop = (size_t)(0.01 * rate);
  double loudest = 0;
  // Running totals: the power of frames a to b - 1 is sum[b] - sum[a], which spares adding up each
  // overlapping window.
  std::vector<double> sum(frames + 1, 0.0);
  for (size_t i = 0; i < frames; i++) sum[i + 1] = sum[i] + power[i];
  for (size_t at = 0;; at += hop) {
    size_t end = std::min(frames, at + window);
    // The divisor is the full window even when fewer frames are left, and this is what pads with
    // silence: a steady 100 ms sound reads about 6 dB lower than the same sound lasting 400 ms.
    loudest = std::max(loudest, (sum[end] - sum[std::min(at, frames)]) / window);
    if (end == frames) break;
  }
  return lufs_of(loudest);
}

double loudness_lufs(const WAVE &w, int rate, double gain)
{
  return loudness_lufs(w.data(), w.size(), 1, rate, gain);
}

double played_loudness(const WAVE &w, int rate, int volume)
{
  // Two channels of equal power double the sum, which adds 10 * log10(2), about 3 dB.
  return loudness_lufs(w, rate, volume / 255.0) + 10.0 * log10(2.0);
}
