// orvane-bareloop: the game's loop with nothing in it, for comparing the game's cost against.
// The same library set-up, window and timer as the game; the tick reads the keys only.
//   orvane-bareloop [SECONDS]          waits by rest(0), as a spinning loop does; the frame draws
//                                      nothing (after one cleared first frame, so that start-up can
//                                      be timed alike)
//   orvane-bareloop --sleep [SECONDS]  sleeps until the next tick is due and copies one full frame
//                                      to the window per tick: the least a loop at this rate costs
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "timeloop.h"

static void bare_install(void (*handler)(void), int speed) { install_int_ex(handler, speed); }
static void bare_remove(void (*handler)(void)) { remove_int(handler); }
static void bare_yield(void) { rest(0); }

static int ticks_left;
static bool first_frame = true;

static void bare_draw(void *)
{
  if (first_frame) clear_to_color(screen, 15);
  first_frame = false;
}

static int bare_update(void *)
{
  while (keypressed())
    if ((readkey() >> 8) == KEY_ESC) return 1;
  return ticks_left > 0 && --ticks_left == 0;
}

// Ticks on the clock alone, 50 a second, each followed by a full copy of a frame to the window.
static void sleeping_loop(void)
{
  BITMAP *frame = create_bitmap(SCREEN_W, SCREEN_H);
  if (!frame) return;
  clear_to_color(frame, 15);
  const long tick_ns = 20000000;
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += tick_ns;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_sec++;
      next.tv_nsec -= 1000000000L;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    if (bare_update(nullptr)) break;
    blit(frame, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  }
  destroy_bitmap(frame);
}

int main(int argc, char **argv)
{
  bool sleeping = argc > 1 && !strcmp(argv[1], "--sleep");
  if (sleeping) {
    argc--;
    argv++;
  }
  int seconds = argc > 1 ? atoi(argv[1]) : 0;  // 0: until Esc
  ticks_left = seconds > 0 ? seconds * 50 : 0;
  if (allegro_init() != 0) {
    fprintf(stderr, "orvane-bareloop: no display\n");
    return 1;
  }
  install_timer();
  install_keyboard();
  if (install_mouse() < 0) {
    fprintf(stderr, "orvane-bareloop: no mouse\n");
    return 1;
  }
  set_window_title("Orvane bare loop");
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
    fprintf(stderr, "orvane-bareloop: %s\n", allegro_error);
    return 1;
  }
  if (sleeping) {
    sleeping_loop();
    return 0;
  }
  static const TIMER_HOOKS hooks = {bare_install, bare_remove, bare_yield, nullptr};
  set_timer_hooks(&hooks);
  timeloop(bare_draw, bare_update, nullptr, SPEED_NORMAL);
  return 0;
}
END_OF_MAIN()
