/* Preloaded into the game by the music test: makes the ALSA file capture play in real time, as a
   sound card does. The file plugin over a null device takes data as fast as it is written, so the
   library's mixer would run ahead of the clock and a music stream that is fed too rarely would not
   show. Each write waits until the frames written so far, less a card's buffer, have had their
   time. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The two ALSA calls, declared as the library has them (no development headers needed). */
typedef struct _snd_pcm snd_pcm_t;
typedef struct _snd_pcm_hw_params snd_pcm_hw_params_t;
typedef unsigned long snd_pcm_uframes_t;
typedef long snd_pcm_sframes_t;

enum { CARD_BUFFER = 2048 }; /* frames a card holds ahead of what it plays */

static unsigned rate = 44100;
static int64_t start_ns = -1, frames_written;

static void *next_symbol(const char *name)
{
  void *s = dlsym(RTLD_NEXT, name);
  if (!s) {
    void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (lib) s = dlsym(lib, name);
  }
  return s;
}

static int64_t now_ns(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

int snd_pcm_hw_params_set_rate_near(snd_pcm_t *pcm, snd_pcm_hw_params_t *params, unsigned int *val, int *dir)
{
  static int (*real)(snd_pcm_t *, snd_pcm_hw_params_t *, unsigned int *, int *);
  if (!real) real = (int (*)(snd_pcm_t *, snd_pcm_hw_params_t *, unsigned int *, int *))next_symbol("snd_pcm_hw_params_set_rate_near");
  int r = real(pcm, params, val, dir);
  if (r >= 0 && *val > 0) rate = *val;
  return r;
}

snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t *pcm, const void *buffer, snd_pcm_uframes_t size)
{
  static snd_pcm_sframes_t (*real)(snd_pcm_t *, const void *, snd_pcm_uframes_t);
  if (!real) real = (snd_pcm_sframes_t (*)(snd_pcm_t *, const void *, snd_pcm_uframes_t))next_symbol("snd_pcm_writei");
  snd_pcm_sframes_t n = real(pcm, buffer, size);
  if (n <= 0) return n;
  int64_t now = now_ns();
  if (start_ns < 0) start_ns = now;
  frames_written += n;
  int64_t due = start_ns + (frames_written - CARD_BUFFER) * 1000000000 / rate;
  if (now - due > (int64_t)CARD_BUFFER * 1000000000 / rate) {
    // Later than the card's buffer lasts: a card would have run dry and started again from here.
    // That is the mixer's own lateness, not the music stream's, so the capture goes on unbroken.
    start_ns = now - (frames_written - CARD_BUFFER) * 1000000000 / rate;
    if (getenv("PACEDPCM_LOG")) fprintf(stderr, "pacedpcm: the mixer was late by %lld ms\n", (long long)((now - due) / 1000000));
    return n;
  }
  int64_t wait = due - now;
  if (wait > 0) {
    struct timespec t = {(time_t)(wait / 1000000000), (long)(wait % 1000000000)};
    nanosleep(&t, NULL);
  }
  return n;
}
