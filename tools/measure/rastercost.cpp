// orvane-rastercost: one frame drawn off-screen by the game's own raster beside the same frame drawn
// by Allegro, in the same run, headless: editing, a busy run (one tick a frame) and every cell taken.
// Usage: orvane-rastercost [--dat FILE] [--raster FILE] [--levels FILE] [--frames N]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "busy_board.h"
#include "desktop_frame.h"
#include "frame.h"
#include "layout.h"
#include "media.h"
#include "play.h"
#include "propag.h"
#include "status.h"
#include "timeloop.h"

static double now_us(void)
{
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct COST {
  double allegro, raster;
};

// Mean microseconds of a frame by each backend, over rounds that take turns so that both see the
// same machine; prepare sets the state before each frame (and is timed with neither).
template <class PREPARE> static COST measure(int frames, PLAY_STATE *ps, const FRAME_MEDIA *media,
                                             unsigned char *pixels, PREPARE prepare)
{
  COST cost = {0, 0};
  const int rounds = 10, per_round = frames / rounds > 0 ? frames / rounds : 1;
  for (int round = 0; round < rounds; round++)
    for (int backend = 0; backend < 2; backend++) {
      double spent = 0;
      for (int i = 0; i < per_round; i++) {
        prepare();
        double t0 = now_us();
        if (backend == 0) {
          SURFACE s = buffer_surface();
          draw_frame_and_pointer(&s, ps);
        } else {
          draw_frame_raster(media, ps, pixels);
        }
        spent += now_us() - t0;
      }
      (backend == 0 ? cost.allegro : cost.raster) += spent / (rounds * per_round);
    }
  return cost;
}

static void print(const char *what, COST c)
{
  printf("%-28s Allegro %8.1f us   raster %8.1f us   raster / Allegro %.2f\n", what, c.allegro, c.raster,
         c.raster / c.allegro);
}

int main(int argc, char **argv)
{
  const char *dat_file = "orvane.dat", *raster_file = "orvane-raster.dat", *levels_file = "levels.txt";
  int frames = 2000;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--dat") && i + 1 < argc)
      dat_file = argv[++i];
    else if (!strcmp(argv[i], "--raster") && i + 1 < argc)
      raster_file = argv[++i];
    else if (!strcmp(argv[i], "--levels") && i + 1 < argc)
      levels_file = argv[++i];
    else if (!strcmp(argv[i], "--frames") && i + 1 < argc && atoi(argv[i + 1]) > 0)
      frames = atoi(argv[++i]);
    else {
      fputs("usage: orvane-rastercost [--dat FILE] [--raster FILE] [--levels FILE] [--frames N]\n", stderr);
      return 2;
    }
  }
  if (!open_tool_media("orvane-rastercost", dat_file)) return 1;
  char why[200];
  static DAT_OBJECTS objects;
  static FRAME_MEDIA media;
  std::ifstream in(raster_file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!read_datafile(dat_file, &objects, why, sizeof why) ||
      !make_frame_media(&objects, bytes.data(), bytes.size(), &media, why, sizeof why)) {
    fprintf(stderr, "orvane-rastercost: %s\n", why);
    return 1;
  }
  int n_levels = 0;
  LEVEL *levels = load_levels(levels_file, &n_levels);
  unsigned char busy[BOARD_CELLS];
  if (!levels || !busy_grid(busy)) {
    fprintf(stderr, "orvane-rastercost: no levels in %s\n", levels_file);
    return 1;
  }
  std::vector<unsigned char> pixels(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  PLAY_STATE ps;
  init_play_state(&ps, levels, n_levels);
  ps.pointer_x = 250;
  ps.pointer_y = 160;

  logic_time = 0;
  print("frame, editing:", measure(frames, &ps, &media, pixels.data(), [] { logic_time++; }));

  // The busy board run one tick a frame, started again every 20 cycles as it thins out.
  memcpy(ps.grid, busy, BOARD_CELLS);
  ps.game = create_game(ps.grid);
  int tick = 0;
  print("frame, busy run:", measure(frames, &ps, &media, pixels.data(), [&] {
    propagate_game(ps.game);
    logic_time++;
    if (++tick == 320) {
      destroy_game(ps.game);
      ps.game = create_game(ps.grid);
      tick = 0;
    }
  }));
  destroy_game(ps.game);
  ps.game = nullptr;

  if ((ps.game = crowded_game())) {
    print("frame, every cell taken:", measure(frames, &ps, &media, pixels.data(), [] { logic_time++; }));
    destroy_game(ps.game);
    ps.game = nullptr;
  }
  unload_levels(levels);
  close_media();
  stop_headless();
  return 0;
}
