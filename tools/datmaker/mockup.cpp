// orvane-mockup: draws sample frames of the game from a real orvane.dat, for looking at the art.
// Runs without a display: the game's own renderer draws into memory bitmaps that are saved as BMP.
#include "datids.h"
#include "draw.h"
#include "game.h"
#include "levels.h"
#include "play.h"
#include "propag.h"
#include "timeloop.h"
#include <cstdio>
#include <cstring>
#include <string>

// A board with every tile kind; border walls all round.
static const char *const board[BOARD_H] = {
  "####################",
  "#..................#",
  "#.>......\\.....O...#",
  "#..BBB........**...#",
  "#..BBB...#.....**..#",
  "#........#.........#",
  "#..V.....#..^...P..#",
  "#........###.......#",
  "#..../......@...<..#",
  "#.....O............#",
  "#..A.....\\.../.....#",
  "#......***.........#",
  "#..P.........BB..O.#",
  "#..>.....^.........#",
  "####################",
};

static unsigned char cell_code(char c)
{
  switch (c) {
  case '#': return CELL_WALL;
  case 'B': return CELL_BRICK;
  case '/': return CELL_DEFLECT_UP_RIGHT;
  case '\\': return CELL_DEFLECT_DOWN_RIGHT;
  case '*': return CELL_BOMB;
  case '^': return CELL_RAMP;
  case 'P': return CELL_PIT;
  case 'O': return CELL_HOLE;
  case '@': return CELL_HOLE_FILLED;
  case '<': return CELL_BALL_LEFT;
  case '>': return CELL_BALL_RIGHT;
  case 'A': return CELL_BALL_UP;
  case 'V': return CELL_BALL_DOWN;
  default: return CELL_EMPTY;
  }
}

static bool save(BITMAP *b, const std::string &path)
{
  PALETTE pal;
  memcpy(pal, dat[DAT_GAME_PALETTE].dat, sizeof pal);
  if (save_bitmap(path.c_str(), b, pal) != 0) {
    fprintf(stderr, "orvane-mockup: cannot write %s\n", path.c_str());
    return false;
  }
  printf("%s\n", path.c_str());
  return true;
}

int main(int argc, char **argv)
{
  if (argc != 3) {
    fprintf(stderr, "Usage: %s orvane.dat OUTPUT-DIRECTORY\n", argv[0]);
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  dat = load_datafile(argv[1]);
  if (!dat) {
    fprintf(stderr, "%s: cannot load %s\n", argv[0], argv[1]);
    return 1;
  }
  std::string dir = argv[2];
  PALETTE pal;
  memcpy(pal, dat[DAT_GAME_PALETTE].dat, sizeof pal);
  set_palette(pal);
  create_light_table(&light_table, pal, 0, 0, 0, nullptr);
  buffer = create_bitmap(640, 480);
  BITMAP *frame = create_bitmap(640, 480);
  screen = frame;  // the frame's final blit lands here

  LEVEL level;
  memset(&level, 0, sizeof level);
  for (int i = 0; i < BOARD_CELLS; i++) level.grid[i] = cell_code(board[i / BOARD_W][i % BOARD_W]);
  const int stock[TILE_KINDS] = {3, 2, 0, 1, 2, 4, 1, 2, 5, 1, 0, 2, 1};
  memcpy(level.tile_count, stock, sizeof stock);

  PLAY_STATE ps;
  memset(&ps, 0, sizeof ps);
  ps.level = &level;
  ps.n_levels = 3;
  ps.level_number = 1;
  ps.max_level = 1;
  memcpy(ps.grid, level.grid, sizeof ps.grid);
  memcpy(ps.tile_count, level.tile_count, sizeof ps.tile_count);
  ps.ball_and_hole_count = 9;
  ps.current_tile = 5;
  ps.prev_mouse_b = ~0;
  bool ok = true;

  // Editing, with the selected bomb following the pointer.
  logic_time = 44;
  mouse_x = 300;
  mouse_y = 150;
  draw_the_game(&ps);
  ok &= save(frame, dir + "/mock-edit.bmp");

  // Running: the board after some ticks, mid-cycle so that balls are between cells.
  ps.game = create_game(ps.grid);
  if (!ps.game) return 1;
  mouse_x = 560;
  mouse_y = 470;
  for (int t = 1; t <= 168; t++) {
    propagate_game(ps.game);
    logic_time = t;
    if (t % 16 == 8) {
      draw_the_game(&ps);
      ok &= save(frame, dir + "/mock-run-" + std::to_string(t) + ".bmp");
    }
  }
    // Action close up: balls rolling into bombs and onto a ramp, a strip of frames, top rows only.
  static const char *const action[5] = {
    "#..................#",
    "#.>.*..............#",
    "#..................#",
    "#.>^........>.*B...#",
    "#..........>..\\....#",
  };

  unsigned char grid[BOARD_CELLS];
  for (const char *row : action)
    if (strlen(row) != BOARD_W) return 1;
  for (int i = 0; i < BOARD_CELLS; i++) {
    int r = i / BOARD_W;
    grid[i] = (r == 0 || r == BOARD_H - 1) ? (unsigned char)CELL_WALL
              : r <= 5 ? cell_code(action[r - 1][i % BOARD_W]) : (unsigned char)CELL_EMPTY;
  }
  grid[6 * BOARD_W] = grid[6 * BOARD_W + 19] = CELL_WALL;
  GAME *g = create_game(grid);
  if (!g) return 1;
  const int shots = 8, strip_h = 7 * 28;
  BITMAP *strip = create_bitmap(640, strip_h * shots);
  for (int t = 1, shot = 0; shot < shots; t++) {
    propagate_game(g);
    if (t >= 8 && t % 6 == 2) {
      draw_level(buffer, g, g->top, t);
      blit(buffer, strip, 0, 0, 0, strip_h * shot, 640, strip_h);
      shot++;
    }
  }
  ok &= save(strip, dir + "/mock-action.bmp");
  destroy_game(g);
  destroy_bitmap(strip);

  // The other status bars, stacked: failed, solved, credits.
  BITMAP *bars = create_bitmap(640, 48 * 3);
  const int flags[3] = {PLAY_FAILED, PLAY_SOLVED, PLAY_SOLVED | PLAY_CREDITS};
  for (int i = 0; i < 3; i++) {
    ps.flags = flags[i] | (i == 1 ? PLAY_FAST : 0);
    ps.credits_scroll = 8 * 24;
    draw_the_game(&ps);
    blit(frame, bars, 0, 432, 0, 48 * i, 640, 48);
  }
  ok &= save(bars, dir + "/mock-bars.bmp");
  destroy_game(ps.game);
  destroy_bitmap(bars);
  screen = nullptr;
  destroy_bitmap(frame);
  destroy_bitmap(buffer);
  unload_datafile(dat);
  return ok ? 0 : 1;
}
