/* Preloaded into the game by the soak test: counts the timer's ticks, the logic ticks run (one key
   poll each) and the frames shown (blits to the screen), and writes them to $ORVANE_TICKFILE
   five times a second as "timer_ticks logic_ticks frames longest_gap_us largest_batch now_us": the
   longest time between two frames, the most logic ticks run between two frames, and the monotonic
   clock when the counts were read. */
#define _GNU_SOURCE
#include <allegro.h>

#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static atomic_long timer_ticks, logic_ticks, frames, longest_gap_us, largest_batch;
static void (*game_handler)(void);

static void counting_handler(void)
{
  atomic_fetch_add(&timer_ticks, 1);
  game_handler();
}

/* The game's loop runs at 50 or 150 steps a second; the library's own timers at other rates. */
static int is_loop_rate(long speed) { return speed == BPS_TO_TIMER(50) || speed == BPS_TO_TIMER(150); }

int install_int_ex(void (*proc)(void), long speed)
{
  static int (*real)(void (*)(void), long);
  if (!real) real = (int (*)(void (*)(void), long))dlsym(RTLD_NEXT, "install_int_ex");
  if (is_loop_rate(speed) && (!game_handler || proc == game_handler)) {
    game_handler = proc;
    return real(counting_handler, speed);
  }
  return real(proc, speed);
}

void remove_int(void (*proc)(void))
{
  static void (*real)(void (*)(void));
  if (!real) real = (void (*)(void (*)(void)))dlsym(RTLD_NEXT, "remove_int");
  real(proc == game_handler && proc ? counting_handler : proc);
}

int keypressed(void)
{
  static int (*real)(void);
  if (!real) real = (int (*)(void))dlsym(RTLD_NEXT, "keypressed");
  atomic_fetch_add(&logic_ticks, 1);
  return real();
}

void blit(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h)
{
  static void (*real)(BITMAP *, BITMAP *, int, int, int, int, int, int);
  if (!real) real = (void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int))dlsym(RTLD_NEXT, "blit");
  if (dst == screen) {
    static long last_us, last_ticks;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    long us = t.tv_sec * 1000000L + t.tv_nsec / 1000, ticks = atomic_load(&logic_ticks);
    if (atomic_fetch_add(&frames, 1) > 0) {
      if (us - last_us > atomic_load(&longest_gap_us)) atomic_store(&longest_gap_us, us - last_us);
      if (ticks - last_ticks > atomic_load(&largest_batch)) atomic_store(&largest_batch, ticks - last_ticks);
    }
    last_us = us;
    last_ticks = ticks;
  }
  real(src, dst, sx, sy, dx, dy, w, h);
}

static void *writer(void *path)
{
  char tmp[4096];
  snprintf(tmp, sizeof tmp, "%s.tmp", (const char *)path);
  for (;;) {
    FILE *f = fopen(tmp, "w");
    if (f) {
      struct timespec t;
      clock_gettime(CLOCK_MONOTONIC, &t);
      fprintf(f, "%ld %ld %ld %ld %ld %ld\n", atomic_load(&timer_ticks), atomic_load(&logic_ticks), atomic_load(&frames),
              atomic_load(&longest_gap_us), atomic_load(&largest_batch), (long)(t.tv_sec * 1000000L + t.tv_nsec / 1000));
      fclose(f);
      rename(tmp, (const char *)path);
    }
    usleep(200000);
  }
  return NULL;
}

__attribute__((constructor)) static void start_writer(void)
{
  const char *path = getenv("ORVANE_TICKFILE");
  pthread_t t;
  if (path && *path) pthread_create(&t, NULL, writer, (void *)path);
}
