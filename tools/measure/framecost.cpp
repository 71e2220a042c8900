// orvane-framecost: the time one frame takes to draw and one logic tick takes to run, in the real
// window, on the real data file, against the time a frame and a tick may take.
// Usage: orvane-framecost [LEVELFILE]   (run where orvane.dat is, under an X server)
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datcheck.h"
#include "draw.h"
#include "levels.h"
#include "busy_board.h"
#include "play.h"
#include "propag.h"
#include "timeloop.h"

#include "datids.h"

static double now_us(void)
{
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Mean microseconds of one call of f over n calls, after a few unmeasured ones.
template <class F> static double mean_us(int n, F f)
{
  for (int i = 0; i < 10; i++) f();
  double t0 = now_us();
  for (int i = 0; i < n; i++) f();
  return (now_us() - t0) / n;
}

int main(int argc, char **argv)
{
  const char *level_file = argc > 1 ? argv[1] : "levels.txt";
  char why[200];
  if (check_datafile("orvane.dat", why, sizeof why) != 0) {
    fprintf(stderr, "orvane-framecost: orvane.dat: %s\n", why);
    return 1;
  }
  if (allegro_init() != 0) {
    fprintf(stderr, "orvane-framecost: no display\n");
    return 1;
  }
  install_timer();
  install_keyboard();
  install_mouse();
  dat = load_datafile("orvane.dat");
  int n_levels = 0;
  LEVEL *levels = load_levels(level_file, &n_levels);
  if (!dat || !levels) {
    fprintf(stderr, "orvane-framecost: cannot load orvane.dat or %s\n", level_file);
    return 1;
  }
  set_window_title("Orvane frame cost");
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0) {
    fprintf(stderr, "orvane-framecost: %s\n", allegro_error);
    return 1;
  }
  RGB *palette = (RGB *)dat[DAT_GAME_PALETTE].dat;
  set_palette(palette);
  create_light_table(&light_table, palette, 0, 0, 0, nullptr);
  buffer = create_bitmap(640, 480);

  PLAY_STATE ps;
  memset(&ps, 0, sizeof ps);
  ps.level = levels;
  ps.n_levels = n_levels;
  ps.level_number = 1;
  ps.max_level = 1;
  ps.prev_mouse_b = -1;
  init_level(&ps);

  const int frames = 500;
  logic_time = 0;
  double edit = mean_us(frames, [&] { draw_the_game(&ps); logic_time++; });
  double copy = mean_us(frames, [&] { blit(buffer, screen, 0, 0, 0, 0, 640, 480); });

  // A running busy board, one tick per frame as at normal speed.
  busy_grid(ps.grid);
  ps.game = create_game(ps.grid);
  double run = mean_us(frames, [&] {
    propagate_game(ps.game);
    draw_the_game(&ps);
    logic_time++;
  });
  destroy_game(ps.game);
  ps.game = nullptr;

  unsigned char grid[BOARD_CELLS];
  busy_grid(grid);
  GAME *game = create_game(grid);
  int tick = 0;
  double sim = mean_us(200000, [&] {
    propagate_game(game);
    if (++tick == 320) {  // the busy board thins out; start it again every 20 cycles
      destroy_game(game);
      game = create_game(grid);
      tick = 0;
    }
  });
  destroy_game(game);
  // The slowest single tick of a busy run (the look-ahead and move ticks do most of the work).
  game = create_game(grid);
  double slowest = 0;
  for (int i = 0; i < 320 * 50; i++) {
    double t0 = now_us();
    propagate_game(game);
    double t = now_us() - t0;
    if (t > slowest) slowest = t;
    if (i % 320 == 319) {
      destroy_game(game);
      game = create_game(grid);
    }
  }
  destroy_game(game);

  printf("frame, editing:            %8.1f us  (of it, copying to the window: %.1f us)\n", edit, copy);
  printf("frame, busy run (+1 tick): %8.1f us\n", run);
  printf("frame budget at 50 frames a second: %.0f us; drawing uses %.1f %% of it\n", 20000.0, 100 * run / 20000.0);
  printf("tick, busy board:          %8.2f us on average, %.2f us at the slowest\n", sim, slowest);
  printf("tick budget in fast mode (150 a second): %.0f us; the slowest tick uses %.2f %% of it\n", 1e6 / 150,
         100 * slowest / (1e6 / 150));

  unload_levels(ps.level);
  destroy_bitmap(buffer);
  unload_datafile(dat);
  return 0;
}
END_OF_MAIN()
