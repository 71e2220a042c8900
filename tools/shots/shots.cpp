// orvane-shots: renders frames of chosen game states to image files, without a display.
#include "busy_board.h"
#include "datids.h"
#include "draw.h"
#include "image_allegro.h"
#include "levels.h"
#include "media.h"
#include "play.h"
#include "desktop_frame.h"
#include "propag.h"
#include "timeloop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

static const char usage[] = "usage: orvane-shots [--dat FILE] [--levels FILE] OUTDIR   write the screenshots into OUTDIR\n";

// A board for the running shots: balls heading all four ways, one about to
// take a ramp, one about to set off a cluster of bombs, a brick and deflectors on the way.
static const char *const shot_board[BOARD_H] = {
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
  if (!grid_from_rows(shot_board, grid)) return nullptr;
  GAME *g = create_game(grid);
  if (!g) return nullptr;
  for (int tick = 0; tick < 2000; tick++) {
    if (busy_enough(g)) return g;
    propagate_game(g);
  }
  destroy_game(g);
  return nullptr;
}

static bool save_png(const std::string &dir, const char *name)
{
  std::string png = dir + "/" + name + ".png", why;
  if (!save_bitmap_png(png.c_str(), buffer, static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat), &why)) {
    fprintf(stderr, "orvane-shots: %s\n", why.c_str());
    return false;
  }
  printf("%s\n", png.c_str());
  return true;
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
  init_play_state(&ps, levels, n_levels);
  logic_time = 21;
  ps.pointer_x = 250;
  ps.pointer_y = 160;
  draw_the_game(&ps);
  ok &= save_png(dir, "1-editing");

  // Editing a later level with a stock in several kinds, the pointer over the palette.
  if (levels->next) {
    ps.level = levels->next;
    ps.level_number = 2;
    ps.max_level = 3 <= n_levels ? 3 : 2;
    init_level(&ps);
    logic_time = 50;
    ps.pointer_x = 100;
    ps.pointer_y = 450;
    draw_the_game(&ps);
    ok &= save_png(dir, "2-editing-level-2");
  }

  // A busy board mid-cycle.
  init_play_state(&ps, levels, n_levels);
  GAME *busy = busy_game();
  if (!busy) {
    fprintf(stderr, "orvane-shots: the busy board never got busy\n");
    ok = false;
  } else {
    ps.game = busy;
    ps.pointer_x = 330;
    ps.pointer_y = 250;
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

int main(int argc, char **argv)
{
  const char *dat_file = "orvane.dat", *levels_file = "levels.txt", *outdir = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--dat") && i + 1 < argc) {
      dat_file = argv[++i];
    } else if (!strcmp(argv[i], "--levels") && i + 1 < argc) {
      levels_file = argv[++i];
    } else if (argv[i][0] != '-' && !outdir) {
      outdir = argv[i];
    } else {
      fputs(usage, stderr);
      return 1;
    }
  }
  if (!outdir) {
    fputs(usage, stderr);
    return 1;
  }

  if (!start_headless()) {
    fprintf(stderr, "orvane-shots: cannot start Allegro\n");
    return 1;
  }
  char why[200];
  if (!open_media(dat_file, why, sizeof why)) {
    fprintf(stderr, "orvane-shots: %s: %s\n", dat_file, why[0] ? why : "cannot be opened");
    return 1;
  }
  int status = shots(outdir, levels_file);
  close_media();
  stop_headless();
  return status;
}
