// Small synthesis kit shared by the sound effects and the music's instruments.
#include "synth.h"
#include <algorithm>
#include <cmath>

double noise_next(NOISE &n)
{
  // xorshift32: fast, portable, and the same sequence everywhere.
  uint32_t x = n.state ? n.state : 0x9E3779B9u;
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
  double damp = 1.0 / q;
  f.low += c * f.band;
  double high = in - f.low - damp * f.band;
  f.band += c * high;
  return {f.low, f.band, high};
}

double one_pole_step(ONE_POLE &f, double in, double cutoff_hz, int rate)
{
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
  if (t < attack) return 0.5 - 0.5 * cos(M_PI * t / attack);
  return exp(-(t - attack) / decay);
}

void fade_edges(WAVE &w, int rate, double in_ms, double out_ms)
{
  int n = (int)w.size();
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
  if (p <= 0) return;
  for (double &x : w) x *= peak / p;
}

std::vector<int16_t> to_pcm16(const WAVE &w)
{
  std::vector<int16_t> out(w.size());
  for (size_t i = 0; i < w.size(); i++) {
    double x = std::max(-1.0, std::min(1.0, w[i]));
    out[i] = (int16_t)lround(x * 32767.0);
  }
  return out;
}
