// The board's rules: the 16-tick cycle, ball look-ahead and movement, explosions and their sound.
#include "propag.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "datids.h"
#include "sound.h"

// Indexed by moving code - 9 (left, right, up, down).
static constexpr unsigned char ball_reverse[4] = {CELL_BALL_RIGHT, CELL_BALL_LEFT, CELL_BALL_DOWN, CELL_BALL_UP};
static constexpr unsigned char deflect_up_right[4] = {CELL_BALL_DOWN, CELL_BALL_UP, CELL_BALL_RIGHT, CELL_BALL_LEFT};
static constexpr unsigned char deflect_down_right[4] = {CELL_BALL_UP, CELL_BALL_DOWN, CELL_BALL_LEFT, CELL_BALL_RIGHT};
static constexpr int dir_dx[4] = {-1, 1, 0, 0};
static constexpr int dir_dy[4] = {0, 0, -1, 1};

constexpr int HELD = CELL_BALL_LEFT_HELD - CELL_BALL_LEFT;  // held code = moving code + 4
constexpr int HISTORY_SIZE = 16;

// The explosions of one tick, weighted left and right; played as one sound at the end of the tick.
// One pair per thread: the level tools run many boards at once.
static thread_local int explosion_lvol;
static thread_local int explosion_rvol;

static inline bool is_moving(int c) { return c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN; }
static inline bool is_held(int c) { return c >= CELL_BALL_LEFT_HELD && c <= CELL_BALL_DOWN_HELD; }
static inline bool is_ball(int c) { return c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN_HELD; }
static inline bool is_detonating(int c) { return c >= CELL_DETONATING && c < CELL_DETONATING + 4; }
static inline bool on_board(int x, int y) { return x >= 0 && x < BOARD_W && y >= 0 && y < BOARD_H; }
static inline bool on_border(int x, int y) { return x == 0 || x == BOARD_W - 1 || y == 0 || y == BOARD_H - 1; }

// ---- Cell access ------------------------------------------------------------------------------
//
// The level tools prove their answers from what a run has read, so every look at a cell's content
// goes through top_cell or under_cell, which note the cell while a recording set is active. The
// only other access is the whole-board scans below, which pick out cells holding a ball, an
// explosion or a detonating bomb: codes that no tile but a ball has, so a scan never tells apart
// the tiles the editor puts down. After this section the arrays' names are poisoned: a rule that
// reaches a cell any other way does not compile.

static thread_local CELL_SET *recording;

void record_reads(CELL_SET *set)
{
  recording = set;
}

static inline unsigned char &top_cell(GAME *game, int i)
{
  if (recording) recording->add(i);
  return game->top[i];
}

static inline unsigned char &under_cell(GAME *game, int i)
{
  if (recording) recording->add(i);
  return game->under[i];
}

// The scans look at eight cells at a time: most cells of a board hold nothing that a pass acts on,
// and the whole simulation must run far faster than real time for the level tools.
typedef uint64_t CELLS8;
constexpr CELLS8 BYTES_1 = 0x0101010101010101ull;
constexpr CELLS8 BYTES_7F = 0x7f7f7f7f7f7f7f7full;
constexpr CELLS8 BYTES_80 = 0x8080808080808080ull;

static inline CELLS8 load8(const unsigned char *p) { CELLS8 w; memcpy(&w, p, 8); return w; }
static inline void store8(unsigned char *p, CELLS8 w) { memcpy(p, &w, 8); }

// High bit set in each byte of the result whose byte in w lies in lo..hi (1 <= lo <= hi <= 127).
static inline CELLS8 bytes_in_range(CELLS8 w, int lo, int hi)
{
  CELLS8 low7 = w & BYTES_7F;  // sums below stay within their byte
  CELLS8 at_least_lo = low7 + BYTES_1 * static_cast<CELLS8>(128 - lo);
  CELLS8 above_hi = low7 + BYTES_1 * static_cast<CELLS8>(127 - hi);
  return at_least_lo & ~above_hi & ~w & BYTES_80;
}

// High bit set in each byte of the result whose byte in w equals c.
static inline CELLS8 bytes_equal(CELLS8 w, unsigned char c)
{
  CELLS8 x = w ^ (BYTES_1 * c);
  return ~(((x & BYTES_7F) + BYTES_7F) | x) & BYTES_80;
}

// The first cell from i on whose top holds a code in LO..HI, or BOARD_CELLS.
template <int LO, int HI> static inline int next_in_range(const GAME *game, int i)
{
  static_assert(LO > CELL_HOLE && LO <= HI, "a scan must not tell apart the tiles the editor puts down");
  const unsigned char *top = game->top;
  while (i < BOARD_CELLS) {
    int base = i & ~7;
    if (base + 8 > BOARD_CELLS) {
      if (top[i] >= LO && top[i] <= HI) return i;
      i++;
      continue;
    }
    CELLS8 found = bytes_in_range(load8(top + base), LO, HI);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    found &= ~static_cast<CELLS8>(0) << (8 * (i - base));  // the cells before i are done
    if (found) return base + __builtin_ctzll(found) / 8;
#else
    if (found) {
      for (; i < base + 8; i++)
        if (top[i] >= LO && top[i] <= HI) return i;
    }
#endif
    i = base + 8;
  }
  return BOARD_CELLS;
}

static inline int next_moving(const GAME *game, int i)
{
  return next_in_range<CELL_BALL_LEFT, CELL_BALL_DOWN>(game, i);
}

static inline int next_detonating(const GAME *game, int i)
{
  return next_in_range<CELL_DETONATING, CELL_DETONATING + 3>(game, i);
}

// Explosions and bombs of phase a end: each such cell shows its under layer again. Returns whether
// any bomb is left detonating.
static bool end_explosions(GAME *game, int a)
{
  unsigned char *top = game->top;
  const unsigned char *under = game->under;
  const unsigned char ending_explosion = CELL_EXPLOSION + a;
  const unsigned char ending_bomb = CELL_DETONATING + a;
  // Most boards hold no explosion and no detonating bomb at all (codes from 18 on): one cheap
  // pass finds out.
  CELLS8 any = 0;
  for (int k = 0; k + 8 <= BOARD_CELLS; k += 8) any |= load8(top + k) + BYTES_1 * (128 - CELL_EXPLOSION);
  for (int k = BOARD_CELLS & ~7; k < BOARD_CELLS; k++) any |= top[k] >= CELL_EXPLOSION ? BYTES_80 : 0;
  if (!(any & BYTES_80)) return false;
  CELLS8 detonating = 0;
  int i = 0;
  for (; i + 8 <= BOARD_CELLS; i += 8) {
    CELLS8 t = load8(top + i);
    CELLS8 ending = bytes_equal(t, ending_explosion) | bytes_equal(t, ending_bomb);
    if (ending) {
      CELLS8 mask = (ending >> 7) * 0xff;
      t = (t & ~mask) | (load8(under + i) & mask);
      store8(top + i, t);
      if (recording)
        for (CELLS8 e = ending; e; e &= e - 1) recording->add(i + __builtin_ctzll(e) / 8);
    }
    detonating |= bytes_in_range(t, CELL_DETONATING, CELL_DETONATING + 3);
  }
  for (; i < BOARD_CELLS; i++) {
    if (top[i] == ending_explosion || top[i] == ending_bomb) top[i] = under_cell(game, i);
    if (is_detonating(top[i])) detonating = 1;
  }
  return detonating != 0;
}

// Balls held this cycle move again from the next one.
static void release_held(GAME *game)
{
  unsigned char *top = game->top;
  int i = 0;
  for (; i + 8 <= BOARD_CELLS; i += 8) {
    CELLS8 held = bytes_in_range(load8(top + i), CELL_BALL_LEFT_HELD, CELL_BALL_DOWN_HELD);
    if (held) store8(top + i, load8(top + i) - (held >> 7) * HELD);
  }
  for (; i < BOARD_CELLS; i++)
    if (is_held(top[i])) top[i] -= HELD;
}

#pragma GCC poison top under

// ---- The rules ---------------------------------------------------------------------------------

static void create_explosion(GAME *game, int x, int y, int phase)
{
  int i = x + BOARD_W * y;
  unsigned char &cell = top_cell(game, i);
  unsigned char &below = under_cell(game, i);
  int c = cell;
  switch (c) {
  case CELL_EMPTY: case CELL_PIT: case CELL_HOLE: case CELL_HOLE_FILLED:
    below = c;
    break;
  case CELL_WALL: case CELL_BRICK: case CELL_DEFLECT_UP_RIGHT: case CELL_DEFLECT_DOWN_RIGHT: case CELL_RAMP:
    below = CELL_EMPTY;
    break;
  case CELL_BOMB:
    below = CELL_EMPTY;
    cell = CELL_DETONATING + phase;
    return;
  case CELL_DETONATING: case CELL_DETONATING + 1: case CELL_DETONATING + 2: case CELL_DETONATING + 3:
    cell = CELL_DETONATING + phase;
    return;
  case CELL_EXPLOSION: case CELL_EXPLOSION + 1: case CELL_EXPLOSION + 2: case CELL_EXPLOSION + 3:
    break;
  default:
    if (!is_ball(c)) return;  // nothing else can be on a board
    game->n_balls--;
    if (below == CELL_DEFLECT_UP_RIGHT || below == CELL_DEFLECT_DOWN_RIGHT || below == CELL_RAMP) below = CELL_EMPTY;
    break;
  }
  cell = CELL_EXPLOSION + phase;
  if (on_border(x, y)) below = CELL_WALL;  // the border always closes again
  explosion_lvol += 78 - 4 * x;
  explosion_rvol += 4 * x + 2;
}

static void sound_explosions()
{
  if (explosion_lvol == 0 && explosion_rvol == 0) return;
  int t = explosion_lvol + explosion_rvol;
  play_sound(DAT_SND_EXPLOSION, t < 128 ? t : 128, explosion_rvol * 255 / t);
  explosion_lvol = explosion_rvol = 0;
}

static void propagate_explosions(GAME *game, int a)
{
  // Whether any bomb is left to blast: most steps have none, and skip the blast pass.
  if (!end_explosions(game, a)) return;
  const unsigned char ending_bomb = CELL_DETONATING + a;

  // Rows 1..13, columns 1..18. Bombs that this pass sets off or re-phases carry phase a and so
  // wait for the next step: the pass never makes a cell ahead of it start to blast.
  for (int i = next_detonating(game, BOARD_W); i < BOARD_CELLS - BOARD_W; i = next_detonating(game, i + 1)) {
    int x = i % BOARD_W, y = i / BOARD_W;
    if (x == 0 || x == BOARD_W - 1) continue;
    unsigned char &bomb = top_cell(game, i);
    if (bomb == ending_bomb) continue;
    bomb -= CELL_DETONATING - CELL_EXPLOSION;
    create_explosion(game, x - 1, y - 1, a);
    create_explosion(game, x, y - 1, a);
    create_explosion(game, x + 1, y - 1, a);
    create_explosion(game, x - 1, y, a);
    create_explosion(game, x + 1, y, a);
    create_explosion(game, x - 1, y + 1, a);
    create_explosion(game, x, y + 1, a);
    create_explosion(game, x + 1, y + 1, a);
    for (FLYING_BALL **link = &game->flying; *link;) {
      FLYING_BALL *b = *link;
      if (is_held(b->direction) && b->x + 1 >= x && b->x <= x + 1 && b->y + 1 >= y && b->y <= y + 1) {
        game->n_balls--;
        *link = b->next;
        free(b);
      } else {
        link = &b->next;
      }
    }
  }
}

// Decides the next move of the ball whose code is *ball; below is its cell of the under layer, or
// null for a ball in the air. Returns 1 when the ball is gone.
static int ball_look_ahead(GAME *game, unsigned char *ball, unsigned char *below, int x, int y)
{
  int d = *ball;
  if (!is_moving(d)) return 0;
  unsigned char seen_d[HISTORY_SIZE], seen_below[HISTORY_SIZE];
  int seen = 0;
  bool bounced = false, deflected = false;
  int result = 0;
  for (;;) {
    if (seen == HISTORY_SIZE) {
      *ball = d + HELD;
      return 0;
    }
    unsigned char u = below ? *below : 0;
    for (int k = 0; k < seen; k++) {
      if (seen_d[k] == d && seen_below[k] == u) {  // turning on the spot: stay put, facing d
        *ball = d + HELD;
        return 0;
      }
    }
    seen_d[seen] = d;
    seen_below[seen] = u;
    seen++;

    if (below) {
      switch (*below) {
      case CELL_DEFLECT_UP_RIGHT:
        *below = CELL_DEFLECT_DOWN_RIGHT;
        d = deflect_up_right[d - CELL_BALL_LEFT];
        *ball = d;
        deflected = true;
        break;
      case CELL_DEFLECT_DOWN_RIGHT:
        *below = CELL_DEFLECT_UP_RIGHT;
        d = deflect_down_right[d - CELL_BALL_LEFT];
        *ball = d;
        deflected = true;
        break;
      case CELL_RAMP:
        return 0;  // launched by the look-ahead's launch scan
      case CELL_PIT:
        game->n_balls--;
        *ball = CELL_PIT;
        play_sound(DAT_SND_DROP, VOLUME_DROP, column_pan(x));
        return 1;
      case CELL_HOLE:
        game->n_balls--;
        game->n_holes--;
        *ball = CELL_HOLE_FILLED;
        play_sound(DAT_SND_DROP, VOLUME_DROP, column_pan(x));
        return 1;
      default:
        break;
      }
    }

    int tx = x + dir_dx[d - CELL_BALL_LEFT], ty = y + dir_dy[d - CELL_BALL_LEFT];
    if (!on_board(tx, ty)) {
      create_explosion(game, x, y, 0);
      return 1;
    }
    int target = top_cell(game, tx + BOARD_W * ty);
    if (target == CELL_WALL) {
      d = ball_reverse[d - CELL_BALL_LEFT];
      *ball = d;
      bounced = true;
      continue;
    }
    if (target == CELL_BRICK) {
      // Breaking a brick is not a bounce, and the board has changed: start the history afresh.
      create_explosion(game, tx, ty, 0);
      d = ball_reverse[d - CELL_BALL_LEFT];
      *ball = d;
      seen = 0;
      continue;
    }
    if (target == CELL_BOMB) {
      *ball = d + HELD;
      create_explosion(game, tx, ty, 0);
    } else if (is_ball(target)) {
      create_explosion(game, tx, ty, 0);
      create_explosion(game, x, y, 0);
      result = 1;
    }
    break;
  }
  if (bounced) play_sound(DAT_SND_BOUNCE, VOLUME_BOUNCE, column_pan(x));
  if (deflected) play_sound(DAT_SND_DEFLECT, VOLUME_DEFLECT, column_pan(x));
  return result;
}

static void all_balls_look_ahead(GAME *game)
{
  // Row by row from the top, each row from the left. A look-ahead can only make later cells
  // stop holding a moving ball, never start, so skipping ahead is safe.
  for (int i = next_moving(game, 0); i < BOARD_CELLS; i = next_moving(game, i + 1))
    ball_look_ahead(game, &top_cell(game, i), &under_cell(game, i), i % BOARD_W, i / BOARD_W);

  for (FLYING_BALL **link = &game->flying; *link;) {
    FLYING_BALL *b = *link;
    if (ball_look_ahead(game, &b->direction, nullptr, b->x, b->y)) {
      game->n_balls--;
      *link = b->next;
      free(b);
    } else {
      link = &b->next;
    }
  }

  for (int i = next_moving(game, 0); i < BOARD_CELLS; i = next_moving(game, i + 1)) {
    int x = i % BOARD_W, y = i / BOARD_W;
    int code = top_cell(game, i);
    if (under_cell(game, i) != CELL_RAMP) continue;
    int nx = x + dir_dx[code - CELL_BALL_LEFT], ny = y + dir_dy[code - CELL_BALL_LEFT];
    bool exploded = false;
    for (FLYING_BALL **link = &game->flying; *link;) {
      FLYING_BALL *b = *link;
      bool on_ramp = b->x == x && b->y == y;
      if (on_ramp || (b->x == nx && b->y == ny)) {
        game->n_balls--;
        if (!exploded) create_explosion(game, x, y, 0);
        if (!on_ramp) create_explosion(game, nx, ny, 0);
        exploded = true;
        *link = b->next;
        free(b);
      } else {
        link = &b->next;
      }
    }
    if (!exploded) {
      FLYING_BALL *b = static_cast<FLYING_BALL *>(malloc(sizeof(FLYING_BALL)));
      if (!b) {  // not launched: it rolls on from its ramp; the rest of the row waits
        i = (y + 1) * BOARD_W - 1;
        continue;
      }
      b->next = game->flying;
      b->x = static_cast<unsigned char>(x);
      b->y = static_cast<unsigned char>(y);
      b->air_time = 1;
      b->direction = static_cast<unsigned char>(code);
      game->flying = b;
      top_cell(game, i) = under_cell(game, i);
    }
    play_sound(DAT_SND_LAUNCH, VOLUME_LAUNCH, column_pan(x));
  }
}

// Returns 1 when the ball stands on a cell that holds it, 0 when it is on a pit or hole or exploded.
static int move_ball_to(GAME *game, int code, int x, int y)
{
  int i = x + BOARD_W * y;
  unsigned char &cell = top_cell(game, i);
  int c = cell;
  switch (c) {
  case CELL_EMPTY: case CELL_DEFLECT_UP_RIGHT: case CELL_DEFLECT_DOWN_RIGHT: case CELL_RAMP: case CELL_HOLE_FILLED:
    under_cell(game, i) = c;
    cell = code + HELD;
    return 1;
  case CELL_PIT: case CELL_HOLE:
    under_cell(game, i) = c;
    cell = code + HELD;
    return 0;
  default:
    game->n_balls--;
    create_explosion(game, x, y, 0);
    return 0;
  }
}

static void move_balls(GAME *game)
{
  // Balls arrive held, so no cell ahead of the scan starts to hold a moving ball.
  for (int i = next_moving(game, 0); i < BOARD_CELLS; i = next_moving(game, i + 1)) {
    int x = i % BOARD_W, y = i / BOARD_W;
    int code = top_cell(game, i);
    int nx = x + dir_dx[code - CELL_BALL_LEFT], ny = y + dir_dy[code - CELL_BALL_LEFT];
    if (on_board(nx, ny)) {
      move_ball_to(game, code, nx, ny);
      top_cell(game, i) = under_cell(game, i);
    } else {  // only a grid without its wall border gets here
      create_explosion(game, x, y, 0);
    }
  }

  for (FLYING_BALL **link = &game->flying; *link;) {
    FLYING_BALL *b = *link;
    int code = b->direction;
    // A ball in the air is held only when it faces a bomb that has not blasted it yet. Held means
    // it does not travel this cycle, as on the board; it cannot hover, so it comes down on the
    // cell it is over, as the moving ball it becomes. This keeps every ball counted and leaves no
    // held code behind.
    if (is_held(code)) {
      code -= HELD;
    } else {
      int nx = b->x + dir_dx[code - CELL_BALL_LEFT], ny = b->y + dir_dy[code - CELL_BALL_LEFT];
      if (!on_board(nx, ny)) {  // only a grid without its wall border gets here
        game->n_balls--;
        *link = b->next;
        free(b);
        continue;
      }
      b->x = static_cast<unsigned char>(nx);
      b->y = static_cast<unsigned char>(ny);
    }
    if (b->air_time != 0) {
      b->air_time--;
      link = &b->next;
      continue;
    }
    if (move_ball_to(game, code, b->x, b->y)) play_sound(DAT_SND_BOUNCE, VOLUME_BOUNCE, column_pan(b->x));
    *link = b->next;
    free(b);
  }

  release_held(game);
  for (FLYING_BALL *b = game->flying; b; b = b->next)
    if (is_held(b->direction)) b->direction -= HELD;
}

void propagate_game(GAME *game)
{
  int p = game->phase;
  if (p == 0) all_balls_look_ahead(game);
  game->phase = static_cast<unsigned char>(p + 1);
  if (p + 1 == 16) {
    game->phase = 0;
    propagate_explosions(game, 0);
    move_balls(game);
  } else if ((p + 1) % 4 == 0) {
    propagate_explosions(game, (p + 1) / 4);
  }
  sound_explosions();
}
