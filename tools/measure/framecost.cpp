// orvane-framecost: the time one frame takes to draw and one logic tick takes to run, in the real
// window, on the real data file, against the time a frame and a tick may take.
// Usage: orvane-framecost [LEVELFILE]   (run where orvane.dat is, under an X server)
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "busy_board.h"
#include "draw.h"
#include "layout.h"
#include "levels.h"
#include "media.h"
#include "play.h"
#include "desktop_frame.h"
#include "propag.h"
#include "timeloop.h"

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
  if (allegro_init() != 0) {
    fprintf(stderr, "orvane-framecost: no display\n");
    return 1;
  }
  install_timer();
  install_keyboard();
  install_mouse();
  char why[200];
  if (!load_media("orvane.dat", why, sizeof why)) {
    fprintf(stderr, "orvane-framecost: orvane.dat: %s\n", why[0] ? why : "cannot be opened");
    return 1;
  }
  int n_levels = 0;
  LEVEL *levels = load_levels(level_file, &n_levels);
  if (!levels) {
    fprintf(stderr, "orvane-framecost: no levels in %s\n", level_file);
    return 1;
  }
  set_window_title("Orvane frame cost");
  if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
    fprintf(stderr, "orvane-framecost: %s\n", allegro_error);
    return 1;
  }
  unsigned char busy[BOARD_CELLS];
  if (!start_drawing() || !busy_grid(busy)) {
    fprintf(stderr, "orvane-framecost: no memory, or the busy board is no board\n");
    return 1;
  }
  PLAY_STATE ps;
  init_play_state(&ps, levels, n_levels);

  const int frames = 500;
  logic_time = 0;
  double edit = mean_us(frames, [&] { draw_the_game(&ps); logic_time++; });
  double copy = mean_us(frames, [&] { blit(buffer, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT); });

  // A running busy board, one tick per frame as at normal speed.
  memcpy(ps.grid, busy, BOARD_CELLS);
  ps.game = create_game(ps.grid);
  double run = mean_us(frames, [&] {
    propagate_game(ps.game);
    draw_the_game(&ps);
    logic_time++;
  });
  destroy_game(ps.game);
  ps.game = nullptr;

  // The fullest frame there can be, for the margin left at the worst.
  double crowded = 0;
  if ((ps.game = crowded_game())) {
    crowded = mean_us(frames, [&] { draw_the_game(&ps); logic_time++; });
    destroy_game(ps.game);
    ps.game = nullptr;
  }

  const unsigned char *grid = busy;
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
  if (crowded > 0) printf("frame, every cell taken:   %8.1f us  (9 balls in the air)\n", crowded);
  printf("frame budget at 50 frames a second: %.0f us; drawing uses %.1f %% of it\n", 20000.0, 100 * run / 20000.0);
  printf("tick, busy board:          %8.2f us on average, %.2f us at the slowest\n", sim, slowest);
  printf("tick budget in fast mode (150 a second): %.0f us; the slowest tick uses %.2f %% of it\n", 1e6 / 150,
         100 * slowest / (1e6 / 150));

  unload_levels(ps.level);
  close_media();
  return 0;
}
END_OF_MAIN()
