// orvane-shots: renders frames of chosen game states to image files, and times a frame, without a display.
#include "draw.h"
#include <aldumb.h>
#include "datcheck.h"
#include "datids.h"
#include "levels.h"
#include "play.h"
#include "propag.h"
#include "timeloop.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

static const char usage[] =
  "usage: orvane-shots [--dat FILE] [--levels FILE] OUTDIR   write the screenshots into OUTDIR\n"
  "       orvane-shots [--dat FILE] --bench [FRAMES]          time a frame of a busy board\n";

// A board for the running shots and the benchmark: balls heading all four ways, one about to
// take a ramp, one about to set off a cluster of bombs, a brick and deflectors on the way.
static const char *const busy_board[BOARD_H] = {
  "####################",
  "#.................d#",
  "#.r.^........o.....#",
  "#..................#",
  "#..d.........*.....#",
  "#...........***..l.#",
  "#..%.........*.....#",
  "#...............x..#",
  "#..o....../.....\\..#",
  "#....r.............#",
  "#.......u..........#",
  "#.............o....#",
  "#...........l......#",
  "#.........#...o....#",
  "####################",
};

static bool busy_enough(const GAME *g)
{
  int explosions = 0, dirs = 0;
  for (int i = 0; i < BOARD_CELLS; i++) {
    int code = g->top[i];
    if (code >= CELL_EXPLOSION && code < CELL_CODES) explosions++;
    if (code >= CELL_BALL_LEFT && code <= CELL_BALL_DOWN) dirs |= 1 << (code - CELL_BALL_LEFT);
  }
  return g->flying && explosions >= 3 && dirs == 15 && g->phase >= 6 && g->phase <= 10;
}

// Runs the busy board until it shows a jump, a bomb chain and balls rolling all four ways at
// once, mid-cycle. Returns the game, or none if the board never gets there.
static GAME *busy_game(void)
{
  unsigned char grid[BOARD_CELLS];
  if (!grid_from_rows(busy_board, grid)) return nullptr;
  GAME *g = create_game(grid);
  if (!g) return nullptr;
  for (int tick = 0; tick < 2000; tick++) {
    if (busy_enough(g)) return g;
    propagate_game(g);
  }
  destroy_game(g);
  return nullptr;
}

// The most a frame can hold: every inner cell a moving ball, an explosion or a bomb, over a
// ground of ramps, holes and deflectors, and a ball in the air above every other column.
static GAME *crowded_game(void)
{
  unsigned char grid[BOARD_CELLS];
  if (!grid_from_rows(busy_board, grid)) return nullptr;
  GAME *g = create_game(grid);
  if (!g) return nullptr;
  static const unsigned char occupants[] = {CELL_BALL_LEFT, CELL_BALL_RIGHT, CELL_BALL_UP, CELL_BALL_DOWN,
                                            CELL_EXPLOSION + 1, CELL_DETONATING + 2, CELL_BOMB};
  static const unsigned char grounds[] = {CELL_RAMP, CELL_HOLE, CELL_DEFLECT_UP_RIGHT, CELL_HOLE_FILLED};
  for (int r = 1; r < BOARD_H - 1; r++)
    for (int c = 1; c < BOARD_W - 1; c++) {
      g->top[c + BOARD_W * r] = occupants[(c + 3 * r) % 7];
      g->under[c + BOARD_W * r] = grounds[(c + r) % 4];
    }
  for (int c = 1; c < BOARD_W - 1; c += 2) {
    FLYING_BALL *f = static_cast<FLYING_BALL *>(malloc(sizeof *f));
    if (!f) break;
    *f = FLYING_BALL{g->flying, static_cast<unsigned char>(c), static_cast<unsigned char>(1 + c % 12),
                     static_cast<unsigned char>(c & 2 ? 1 : 0), static_cast<unsigned char>(CELL_BALL_LEFT + c % 4)};
    g->flying = f;
  }
  g->phase = 7;
  return g;
}

static bool save_png(const std::string &dir, const char *name)
{
  std::string bmp = dir + "/" + name + ".bmp", png = dir + "/" + name + ".png";
  if (save_bitmap(bmp.c_str(), buffer, static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat)) != 0) {
    fprintf(stderr, "orvane-shots: cannot write %s\n", bmp.c_str());
    return false;
  }
  std::string cmd = "convert '" + bmp + "' '" + png + "'";
  if (std::system(cmd.c_str()) != 0) {
    fprintf(stderr, "orvane-shots: convert failed; %s is left as it is\n", bmp.c_str());
    return false;
  }
  remove(bmp.c_str());
  printf("%s\n", png.c_str());
  return true;
}

static void start_level(PLAY_STATE *ps, LEVEL *first, int n_levels)
{
  std::memset(ps, 0, sizeof *ps);
  ps->level = first;
  ps->n_levels = n_levels;
  ps->level_number = 1;
  ps->max_level = 1;
  ps->prev_mouse_b = -1;
  init_level(ps);
}

// Runs a board until done says so, at most a few thousand ticks; then a few more, so that
// the last balls have settled.
template <class DONE> static GAME *run_until(const unsigned char *grid, DONE done)
{
  GAME *g = create_game(grid);
  for (int tick = 0; g && tick < 5000 && !done(g); tick++) propagate_game(g);
  for (int tick = 0; g && tick < 24; tick++) propagate_game(g);
  return g;
}

static int shots(const std::string &dir, const char *levels_file)
{
  if (dir.find('\'') != std::string::npos) {
    fprintf(stderr, "orvane-shots: the output directory name may not contain a quote\n");
    return 1;
  }
  std::error_code err;
  std::filesystem::create_directories(dir, err);
  if (!std::filesystem::is_directory(dir, err)) {
    fprintf(stderr, "orvane-shots: cannot make the directory %s\n", dir.c_str());
    return 1;
  }
  int n_levels = 0;
  LEVEL *levels = load_levels(levels_file, &n_levels);
  if (!levels) {
    fprintf(stderr, "orvane-shots: no levels in %s\n", levels_file);
    return 1;
  }
  bool ok = true;
  PLAY_STATE ps;

  // Editing level 1, the selected tile beside the pointer over the board.
  start_level(&ps, levels, n_levels);
  logic_time = 21;
  mouse_x = 250;
  mouse_y = 160;
  draw_the_game(&ps);
  ok &= save_png(dir, "1-editing");

  // Editing a later level with a stock in several kinds, the pointer over the palette.
  if (levels->next) {
    ps.level = levels->next;
    ps.level_number = 2;
    ps.max_level = 3 <= n_levels ? 3 : 2;
    init_level(&ps);
    logic_time = 50;
    mouse_x = 100;
    mouse_y = 450;
    draw_the_game(&ps);
    ok &= save_png(dir, "2-editing-level-2");
  }

  // A busy board mid-cycle.
  start_level(&ps, levels, n_levels);
  GAME *busy = busy_game();
  if (!busy) {
    fprintf(stderr, "orvane-shots: the busy board never got busy\n");
    ok = false;
  } else {
    ps.game = busy;
    mouse_x = 330;
    mouse_y = 250;
    draw_the_game(&ps);
    ok &= save_png(dir, "3-running");
    ps.flags = PLAY_FAST;
    draw_the_game(&ps);
    ok &= save_png(dir, "4-running-fast");
    destroy_game(busy);
    ps.game = nullptr;
  }

  // Every cell taken: the painter's order under the heaviest load.
  if (GAME *crowded = crowded_game()) {
    ps.game = crowded;
    ps.flags = 0;
    draw_the_game(&ps);
    ok &= save_png(dir, "9-crowded");
    destroy_game(crowded);
    ps.game = nullptr;
  }

  // Level 1 solved: a ball rolling right into the hole.
  unsigned char grid[BOARD_CELLS];
  std::memcpy(grid, levels->grid, BOARD_CELLS);
  int hole = -1;
  for (int i = 0; i < BOARD_CELLS; i++)
    if (grid[i] == CELL_HOLE) hole = i;
  if (hole > 2) {
    grid[hole - 2] = CELL_BALL_RIGHT;
    ps.game = run_until(grid, [](const GAME *g) { return g->n_holes == 0; });
    if (ps.game) {
      ps.flags = PLAY_SOLVED;
      draw_the_game(&ps);
      ok &= save_png(dir, "5-solved");
      ps.flags = PLAY_SOLVED | PLAY_CREDITS;
      for (int scroll : {1600, 2800}) {
        ps.credits_scroll = scroll;
        draw_the_game(&ps);
        ok &= save_png(dir, scroll == 1600 ? "7-credits" : "8-credits-end");
      }
      destroy_game(ps.game);
      ps.game = nullptr;
    }
    // Failed: the ball heads away from the hole, into a pit.
    std::memcpy(grid, levels->grid, BOARD_CELLS);
    grid[hole - 2] = CELL_BALL_LEFT;
    grid[hole - 4] = CELL_PIT;
    ps.game = run_until(grid, [](const GAME *g) { return g->n_balls == 0; });
    if (ps.game) {
      ps.flags = PLAY_FAILED;
      draw_the_game(&ps);
      ok &= save_png(dir, "6-failed");
      destroy_game(ps.game);
      ps.game = nullptr;
    }
  } else {
    fprintf(stderr, "orvane-shots: level 1 has no hole to solve\n");
    ok = false;
  }

  unload_levels(levels);
  return ok ? 0 : 1;
}

static double now_ms(void)
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds per frame of draw_the_game on this board, best of five runs so that a busy
// machine disturbs the figure less.
static double time_frames(PLAY_STATE *ps, int frames)
{
  double best = 1e9;
  for (int run = 0; run < 5; run++) {
    double t0 = now_ms();
    for (int i = 0; i < frames; i++) {
      logic_time = i;
      draw_the_game(ps);
    }
    double ms = (now_ms() - t0) / frames;
    if (ms < best) best = ms;
  }
  return best;
}

static int bench(int frames)
{
  GAME *busy = busy_game();
  if (!busy) {
    fprintf(stderr, "orvane-shots: the busy board never got busy\n");
    return 1;
  }
  LEVEL level = {};
  PLAY_STATE ps = {};
  ps.level = &level;
  ps.n_levels = ps.level_number = ps.max_level = 1;
  ps.game = busy;
  ps.current_tile = -1;
  mouse_x = 320;
  mouse_y = 200;

  double frame_ms = time_frames(&ps, frames), blit_ms = 1e9;
  for (int run = 0; run < 5; run++) {
    double t0 = now_ms();
    for (int i = 0; i < frames; i++) blit(buffer, screen, 0, 0, 0, 0, 640, 480);
    double ms = (now_ms() - t0) / frames;
    if (ms < blit_ms) blit_ms = ms;
  }
  GAME *crowded = crowded_game();
  double crowded_ms = 0;
  if (crowded) {
    ps.game = crowded;
    crowded_ms = time_frames(&ps, frames);
    destroy_game(crowded);
    ps.game = busy;
  }
  int balls = 0, flying = 0, explosions = 0;
  for (int i = 0; i < BOARD_CELLS; i++) {
    if (busy->top[i] >= CELL_BALL_LEFT && busy->top[i] <= CELL_BALL_DOWN_HELD) balls++;
    if (busy->top[i] >= CELL_EXPLOSION && busy->top[i] < CELL_CODES) explosions++;
  }
  for (FLYING_BALL *f = busy->flying; f; f = f->next) flying++;
  printf("board: %d balls rolling, %d in the air, %d explosions, phase %d\n", balls, flying, explosions,
         busy->phase);
  printf("frame (draw_the_game): %.4f ms\n", frame_ms);
  printf("full-screen blit:      %.4f ms\n", blit_ms);
  printf("ratio frame / blit:    %.1f\n", frame_ms / blit_ms);
  if (crowded_ms > 0) printf("crowded board frame:   %.4f ms (every cell taken, 9 balls in the air)\n", crowded_ms);
  printf("target 2 ms per frame: %s\n", frame_ms <= 2.0 ? "met" : "MISSED");
  destroy_game(busy);
  return frame_ms <= 2.0 ? 0 : 1;
}

int main(int argc, char **argv)
{
  const char *dat_file = "orvane.dat", *levels_file = "levels.txt", *outdir = nullptr;
  int frames = -1;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--dat") && i + 1 < argc) {
      dat_file = argv[++i];
    } else if (!strcmp(argv[i], "--levels") && i + 1 < argc) {
      levels_file = argv[++i];
    } else if (!strcmp(argv[i], "--bench")) {
      frames = 1000;
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        char *end;
        long n = strtol(argv[++i], &end, 10);
        if (*end || n < 1 || n > 1000000) {
          fputs(usage, stderr);
          return 1;
        }
        frames = static_cast<int>(n);
      }
    } else if (argv[i][0] != '-' && !outdir) {
      outdir = argv[i];
    } else {
      fputs(usage, stderr);
      return 1;
    }
  }
  if ((frames < 0) == !outdir) {
    fputs(usage, stderr);
    return 1;
  }

  char why[200];
  if (check_datafile(dat_file, why, sizeof why) != 0) {
    fprintf(stderr, "orvane-shots: %s: %s\n", dat_file, why);
    return 1;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    fprintf(stderr, "orvane-shots: cannot start Allegro\n");
    return 1;
  }
  dumb_register_dat_it(DUMB_DAT_IT);
  dat = load_datafile(dat_file);
  if (!dat) {
    fprintf(stderr, "orvane-shots: cannot load %s\n", dat_file);
    return 1;
  }
  RGB *pal = static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat);
  set_palette(pal);
  create_light_table(&light_table, pal, 0, 0, 0, nullptr);
  buffer = create_bitmap(640, 480);
  screen = create_bitmap(640, 480);  // no display: the frame's last blit lands here
  if (!buffer || !screen) abort();

  int status = frames > 0 ? bench(frames) : shots(outdir, levels_file);

  destroy_bitmap(screen);
  screen = nullptr;
  destroy_bitmap(buffer);
  unload_datafile(dat);
  dumb_exit();
  return status;
}
