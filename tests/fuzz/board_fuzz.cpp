// Fuzz target: bytes become a board and some placements; the run must keep the board's invariants.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game.h"
#include "play.h"
#include "propag.h"

// Aborting, unlike returning an error, makes libFuzzer stop and save the input that broke the
// rule.
static void require(bool ok, const char *what, int tick)
{
  if (!ok) {
    fprintf(stderr, "board invariant broken after tick %d: %s\n", tick, what);
    abort();
  }
}

// These range tests rely on the order of the cell codes: the held balls come after CELL_BALL_DOWN,
// and explosions end where the detonating codes begin.
__attribute__((no_sanitize("coverage"))) static bool is_ball(int c) { return c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN_HELD; }
__attribute__((no_sanitize("coverage"))) static bool is_explosion(int c) { return c >= CELL_EXPLOSION && c < CELL_DETONATING; }
__attribute__((no_sanitize("coverage"))) static bool is_detonating(int c) { return c >= CELL_DETONATING && c < CELL_CODES; }
__attribute__((no_sanitize("coverage"))) static bool on_border(int i) { int x = i % BOARD_W, y = i / BOARD_W; return !x || !y || x == BOARD_W - 1 || y == BOARD_H - 1; }

// Checks the invariants; returns whether anything can still change beyond the phase. Kept out of
// the coverage instrumentation: it runs every tick and would otherwise cost most of the time.
__attribute__((no_sanitize("coverage"))) static bool check_board(const GAME *g, int tick, bool after_move, int *balls, int *holes)
{
  int on_board = 0, unfilled = 0, flying = 0;
  bool busy = false;
  require(g->phase <= 15, "phase out of range", tick);
  for (int i = 0; i < BOARD_CELLS; i++) {
    int t = g->top[i], u = g->under[i];
    require(t < CELL_CODES, "unknown cell code", tick);
    if (is_ball(t)) {
      on_board++;
      busy = true;
      require(u == CELL_EMPTY || u == CELL_DEFLECT_UP_RIGHT || u == CELL_DEFLECT_DOWN_RIGHT || u == CELL_RAMP ||
              u == CELL_PIT || u == CELL_HOLE || u == CELL_HOLE_FILLED, "bad cell under a ball", tick);
      if (after_move) require(t <= CELL_BALL_DOWN, "held ball after a move", tick);
    }
    if (is_detonating(t)) { require(u == CELL_EMPTY, "bad cell under a detonating bomb", tick); busy = true; }
    if (is_explosion(t)) {
      busy = true;
      require(u == CELL_EMPTY || (u == CELL_WALL && on_border(i)) || u == CELL_PIT || u == CELL_HOLE ||
              u == CELL_HOLE_FILLED, "bad cell under an explosion", tick);
    }
    // A hole stays unfilled while a ball or an explosion covers it, so the cell underneath counts
    // too; CELL_HOLE_FILLED does not.
    if (t == CELL_HOLE || ((is_ball(t) || is_explosion(t)) && u == CELL_HOLE)) unfilled++;
    if (on_border(i)) require(t == CELL_WALL || (is_explosion(t) && u == CELL_WALL), "border broken", tick);
  }
  for (const FLYING_BALL *b = g->flying; b; b = b->next) {
    flying++;
    busy = true;
    // Without this bound a list linked into a ring would keep the loop from ending.
    require(flying <= BOARD_CELLS * 4, "flying list runs away", tick);
    require(b->x < BOARD_W && b->y < BOARD_H, "flying ball off the board", tick);
    require(b->air_time <= 1, "bad air time", tick);
    require(b->direction >= CELL_BALL_LEFT && b->direction <= CELL_BALL_DOWN_HELD, "bad flying direction", tick);
    if (after_move) require(b->direction <= CELL_BALL_DOWN, "held flying ball after a move", tick);
  }
  require(g->n_balls == on_board + flying, "n_balls miscounted", tick);
  require(g->n_holes == unfilled, "n_holes miscounted", tick);
  // The caller's values from the previous check are the upper limit, then get replaced below, so
  // each counter may only stay level or fall from tick to tick.
  require(g->n_balls <= *balls && g->n_holes <= *holes, "a counter went up", tick);
  *balls = g->n_balls;
  *holes = g->n_holes;
  return busy;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0) return 0;
  PLAY_STATE ps;
  memset(&ps, 0, sizeof ps);
  // Short inputs repeat to fill the board: with 3 bytes, cells 0, 3 and 6 all read data[0]. The
  // border is wall whatever the bytes say.
  for (int i = 0; i < BOARD_CELLS; i++) ps.grid[i] = on_border(i) ? CELL_WALL : data[i % size] % TILE_KINDS;
  for (int k = 0; k < TILE_KINDS; k++) ps.tile_count[k] = 3;
  // After the board, each three bytes are a tile kind and a cell, placed the way the editor does.
  for (size_t p = BOARD_CELLS; p + 3 <= size && p < BOARD_CELLS + 3 * 40; p += 3) {
    ps.current_tile = data[p] % TILE_KINDS;
    // Topping up an empty stock lets an input place one kind more often than the three given
    // above.
    if (ps.tile_count[ps.current_tile] == 0) ps.tile_count[ps.current_tile] = 1;
    // The coordinates may name a border cell; the check before the first tick still demands wall
    // there.
    edit_cell(&ps, data[p + 1] % BOARD_W, data[p + 2] % BOARD_H);
  }
  unsigned char grid[BOARD_CELLS];
  memcpy(grid, ps.grid, sizeof grid);

  GAME *g = create_game(ps.grid);
  if (!g) return 0;
  int balls = g->n_balls, holes = g->n_holes;
  // Compared with its own counts, the fresh game is checked before any tick, and held balls are
  // still allowed.
  check_board(g, 0, false, &balls, &holes);
  int quiet = 0;
  // The run ends after 32 ticks in a row with no ball, explosion or detonating bomb, twice the 16
  // phase values; the cap of 2500 stops boards where a ball never rests.
  for (int tick = 1; tick <= 2500 && quiet < 32; tick++) {
    // Read before propagate_game, which may change the phase: the tick that starts at phase 15 is
    // the one after which no ball may be held.
    bool move_step = g->phase == 15;
    propagate_game(g);
    quiet = check_board(g, tick, move_step, &balls, &holes) ? 0 : quiet + 1;
  }
  require(!memcmp(grid, ps.grid, sizeof grid), "the run changed the edited grid", -1);
  destroy_game(g);
  return 0;
}
