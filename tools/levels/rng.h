// The level tools' random numbers: SplitMix64, written out so that a seed gives the same numbers
// on every machine and library (std:: distributions may differ between library versions).
#ifndef RNG_H
#define RNG_H

#include <cstdint>

struct RNG {
  uint64_t state;
};

// SplitMix64: add 0x9E3779B97F4A7C15 to the state, then mix the state into the output.
inline uint64_t rng_next(RNG *rng)
{
  uint64_t z = (rng->state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in 0..n-1 (n >= 1): outputs at or above the largest multiple of n are drawn again, and
// what is left is taken modulo n.
inline uint64_t rng_below(RNG *rng, uint64_t n)
{
  uint64_t rest = (0 - n) % n;  // 2^64 mod n
  for (;;) {
    uint64_t r = rng_next(rng);
    if (r <= ~uint64_t(0) - rest) return r % n;
  }
}

#endif
