// orvane-bareloop: the game's loop with nothing in it, for comparing the game's cost against.
// The same library set-up, window, timer and waiting as the game; the frame draws nothing (after one
// cleared first frame, so that start-up can be timed alike) and the tick reads the keys only.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>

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

int main(int argc, char **argv)
{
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
  static const TIMER_HOOKS hooks = {bare_install, bare_remove, bare_yield, nullptr};
  set_timer_hooks(&hooks);
  timeloop(bare_draw, bare_update, nullptr, SPEED_NORMAL);
  return 0;
}
END_OF_MAIN()
