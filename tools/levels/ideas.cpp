// Ideas: what a solution's run does, read from the board as it changes tick by tick, and the
// likeness of two levels by their ideas and the shape of their solutions.
//
// The sound seam is not listened to: its hooks are one for the whole program, and rate runs
// other levels' boards on other threads at the same time. Everything a sound tells is on the
// board too.
#include "measures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "play.h"
#include "propag.h"
#include "run_loop.h"

const char *const IDEA_NAMES[IDEA_COUNT] = {"shared",     "wall-turn", "chain", "blast-open", "blast-ball",
                                            "brick-open", "brick-bounce", "jump", "throw-back", "pit",
                                            "erase",      "meet",      "timing"};

namespace {

// The board between two ticks, as the comparison needs it.
struct VIEW {
  unsigned char top[BOARD_CELLS], under[BOARD_CELLS];
  std::vector<FLYING_BALL> flying;
  int phase;
};

void take_view(const GAME *game, VIEW *v)
{
  memcpy(v->top, game->top, BOARD_CELLS);
  memcpy(v->under, game->under, BOARD_CELLS);
  v->flying.clear();
  for (const FLYING_BALL *b = game->flying; b; b = b->next) v->flying.push_back(*b);
  v->phase = game->phase;
}

bool ball_at(const VIEW &v, int cell)
{
  return v.top[cell] >= CELL_BALL_LEFT && v.top[cell] <= CELL_BALL_DOWN_HELD;
}

bool moving_at(const VIEW &v, int cell)
{
  return v.top[cell] >= CELL_BALL_LEFT && v.top[cell] <= CELL_BALL_DOWN;
}

bool exploding(int code)
{
  return code >= CELL_EXPLOSION && code < CELL_EXPLOSION + 4;
}

bool detonating(int code)
{
  return code >= CELL_DETONATING && code < CELL_DETONATING + 4;
}

// The cell one step on from `cell` for a ball code, held or not: left, right, up, down.
int step(int cell, int code)
{
  static const int delta[4] = {-1, 1, -BOARD_W, BOARD_W};
  int d = (code - CELL_BALL_LEFT) % 4;
  return cell + delta[d];
}

// A held ball faces a bomb, lit or not: it is the ball that set it off.
bool faces_bomb(const VIEW &v, int cell, int code)
{
  int faced = v.top[step(cell, code)];
  return faced == CELL_BOMB || detonating(faced);
}

int reverse_of(int code)
{
  static const int back[4] = {CELL_BALL_RIGHT, CELL_BALL_LEFT, CELL_BALL_DOWN, CELL_BALL_UP};
  return back[(code - CELL_BALL_LEFT) % 4];
}

// The direction a ball leaves a deflector in when nothing blocks it, asked of the rules
// themselves: a ball on the deflector in the middle of an open board, one look-ahead.
int single_turn(int deflector, int code)
{
  static const struct TURNS {
    unsigned char to[2][4];
    TURNS()
    {
      for (int u = 0; u < 2; u++)
        for (int d = 0; d < 4; d++) {
          unsigned char grid[BOARD_CELLS];
          for (int c = 0; c < BOARD_CELLS; c++) {
            int x = c % BOARD_W, y = c / BOARD_W;
            grid[c] = x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1 ? CELL_WALL : CELL_EMPTY;
          }
          int middle = BOARD_W / 2 + BOARD_W * (BOARD_H / 2);
          grid[middle] = (unsigned char)(CELL_BALL_LEFT + d);
          GAME *game = create_game(grid);
          to[u][d] = (unsigned char)(CELL_BALL_LEFT + d);
          if (!game) continue;
          game->under[middle] = (unsigned char)(CELL_DEFLECT_UP_RIGHT + u);
          propagate_game(game);
          to[u][d] = game->top[middle];
          destroy_game(game);
        }
    }
  } turns;
  return turns.to[deflector - CELL_DEFLECT_UP_RIGHT][(code - CELL_BALL_LEFT) % 4];
}

const FLYING_BALL *flying_at(const VIEW &v, int cell)
{
  for (const FLYING_BALL &b : v.flying)
    if (b.x + BOARD_W * b.y == cell) return &b;
  return nullptr;
}

struct BALL {
  bool air;
  int cell;  // on the board its cell; in the air the cell it flies from
  bool alive;
};

struct USE {
  int ball;
  bool flipped;  // the ball left the deflector turned the other way
};

// Watches one run from before its first tick to the tick it is solved.
struct WATCH {
  std::vector<BALL> balls;
  std::vector<USE> uses[BOARD_CELLS];
  int opened_by_blast[BOARD_CELLS];  // tick the blast broke the cell's wall or brick, 0 for none
  int broken_by_ball[BOARD_CELLS];   // tick a ball broke the cell's brick, 0 for none
  unsigned ideas = 0;
  VIEW before, after;
};

void note(WATCH *w, int idea)
{
  w->ideas |= 1u << idea;
}

// A ball now stands on (or flies from) the cell: a way that a blast or a ball opened is used.
void crossed(WATCH *w, int cell)
{
  if (w->opened_by_blast[cell]) note(w, IDEA_BLAST_OPEN);
}

void compare(WATCH *w, int tick)
{
  const VIEW &b = w->before, &a = w->after;
  bool look_ahead = b.phase == 0, move = b.phase == 15;
  bool blast_step = b.phase == 3 || b.phase == 7 || b.phase == 11 || b.phase == 15;
  // Cells of the board.
  for (int c = 0; c < BOARD_CELLS; c++) {
    if (b.top[c] == CELL_BOMB && detonating(a.top[c]) && blast_step) {
      int x = c % BOARD_W, y = c / BOARD_W;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          int n = (x + dx) + BOARD_W * (y + dy);
          if ((dx || dy) && x + dx >= 0 && x + dx < BOARD_W && y + dy >= 0 && y + dy < BOARD_H && detonating(b.top[n]))
            note(w, IDEA_CHAIN);
        }
    }
    if ((b.top[c] == CELL_WALL || b.top[c] == CELL_BRICK) && exploding(a.top[c])) {
      if (look_ahead && b.top[c] == CELL_BRICK) w->broken_by_ball[c] = tick;
      else if (blast_step) w->opened_by_blast[c] = tick;
    }
  }
  // The balls, one by one; those lost this tick, for balls that meet.
  std::vector<int> lost_at;
  for (size_t i = 0; i < w->balls.size(); i++) {
    BALL &ball = w->balls[i];
    if (!ball.alive) continue;
    int c = ball.cell;
    if (!ball.air) {
      int code = b.top[c];
      if (look_ahead && (b.under[c] == CELL_DEFLECT_UP_RIGHT || b.under[c] == CELL_DEFLECT_DOWN_RIGHT) &&
          code <= CELL_BALL_DOWN) {
        bool still = ball_at(a, c);
        w->uses[c].push_back({int(i), still && a.under[c] != b.under[c]});
        // Sent on other than one turn would send it: it met a wall or a brick and turned again.
        if (still && moving_at(a, c) && a.top[c] != single_turn(b.under[c], code)) note(w, IDEA_WALL_TURN);
      }
      if (move && code <= CELL_BALL_DOWN) {
        int t = step(c, code);
        if (ball_at(a, t)) {
          ball.cell = t;
          crossed(w, t);
        } else {
          ball.alive = false;
          if (exploding(a.top[c])) {
            note(w, IDEA_BLAST_BALL);  // blown up before it moved
          } else {
            lost_at.push_back(t);
          }
        }
      } else if (ball_at(a, c)) {
        // Stays.
      } else if (look_ahead && b.under[c] == CELL_RAMP && flying_at(a, c) && !flying_at(b, c)) {
        ball.air = true;
        // Over what a rolling ball could not pass.
        int over = a.top[step(c, code)];
        if (over != CELL_EMPTY && over != CELL_HOLE_FILLED && over != CELL_DEFLECT_UP_RIGHT &&
            over != CELL_DEFLECT_DOWN_RIGHT && over != CELL_RAMP)
          note(w, IDEA_JUMP);
      } else {
        ball.alive = false;
        if (look_ahead && b.under[c] == CELL_PIT) note(w, IDEA_PIT);
        else if (look_ahead && b.under[c] == CELL_HOLE) {
          // Filled it.
        } else if (look_ahead) lost_at.push_back(c);
        else if (code <= CELL_BALL_DOWN) note(w, IDEA_BLAST_BALL);
        else if (code <= CELL_BALL_DOWN_HELD && !faces_bomb(b, c, code)) note(w, IDEA_BLAST_BALL);  // stuck, blown away
      }
    } else {
      const FLYING_BALL *was = flying_at(b, c);
      if (!was) {
        ball.alive = false;
        continue;
      }
      if (move) {
        int t = step(c, was->direction);
        if (flying_at(a, t)) {
          ball.cell = t;
        } else if (ball_at(a, t)) {
          ball.air = false;
          ball.cell = t;
          crossed(w, t);
        } else {
          ball.alive = false;
          lost_at.push_back(t);
        }
      } else if (const FLYING_BALL *now = flying_at(a, c)) {
        if (look_ahead && now->direction == reverse_of(was->direction)) note(w, IDEA_THROW_BACK);
      } else {
        ball.alive = false;
        if (look_ahead) lost_at.push_back(c);
      }
    }
  }
  // Two balls lost in one look-ahead or move, in one cell or side by side, where it explodes.
  for (size_t i = 0; i < lost_at.size(); i++)
    for (size_t j = i + 1; j < lost_at.size(); j++) {
      int p = lost_at[i], q = lost_at[j], d = std::abs(p - q);
      if ((d == 0 || d == 1 || d == BOARD_W) && exploding(a.top[p]) && exploding(a.top[q])) note(w, IDEA_MEET);
    }
}

void before_tick(void *context, int, const GAME *game)
{
  take_view(game, &static_cast<WATCH *>(context)->before);
}

void after_tick(void *context, int tick, const GAME *game)
{
  WATCH *w = static_cast<WATCH *>(context);
  take_view(game, &w->after);
  compare(w, tick);
}

// Whether the board still solves with the cell holding `code` instead.
bool solves_with(const unsigned char *grid, int cell, int code)
{
  unsigned char changed[BOARD_CELLS];
  memcpy(changed, grid, BOARD_CELLS);
  changed[cell] = (unsigned char)code;
  return run_grid(changed).outcome == RUN_SOLVED;
}

// Whether the board still solves with ball `ball` (in row order) kept off it for the first cycle
// and put back, as it was, at the start of the second; true when it cannot be put back.
bool solves_with_ball_late(const unsigned char *grid, int ball)
{
  GAME *game = create_game(grid);
  if (!game) return true;
  int cell = -1;
  for (int c = 0, n = 0; c < BOARD_CELLS; c++)
    if (is_ball_tile(game->top[c]) && n++ == ball) cell = c;
  int code = game->top[cell];
  game->top[cell] = CELL_EMPTY;
  game->n_balls--;
  RUN_OPTIONS first;
  first.fixed_ticks = 16;
  RUN_END r = run_game(game, 1, first);
  bool solved;
  if (r.outcome == RUN_SOLVED) {
    solved = true;
  } else if (game->top[cell] != CELL_EMPTY) {
    solved = true;  // its cell is taken: no delay to try
  } else {
    game->top[cell] = (unsigned char)code;
    game->under[cell] = CELL_EMPTY;
    game->n_balls++;
    solved = run_game(game, 17, RUN_OPTIONS{}).outcome == RUN_SOLVED;
  }
  destroy_game(game);
  return solved;
}

}  // namespace

unsigned solution_ideas(LEVEL *level, const std::vector<EDIT> &solution)
{
  unsigned char grid[BOARD_CELLS];
  if (!apply_clicks(level, edit_clicks(level, solution), grid, nullptr)) return 0;
  GAME *game = create_game(grid);
  if (!game) return 0;
  WATCH *w = new WATCH;  // some 20 kilobytes of uses and marks: not on the stack
  memset(w->opened_by_blast, 0, sizeof w->opened_by_blast);
  memset(w->broken_by_ball, 0, sizeof w->broken_by_ball);
  int n_balls = 0;
  for (int c = 0; c < BOARD_CELLS; c++)
    if (is_ball_tile(grid[c])) {
      w->balls.push_back({false, c, true});
      n_balls++;
    }
  RUN_OPTIONS o;
  o.before_tick = before_tick;
  o.after_tick = after_tick;
  o.context = w;
  RUN_END end = run_game(game, 1, o);
  destroy_game(game);
  unsigned ideas = w->ideas;
  for (int c = 0; c < BOARD_CELLS; c++) {
    // A deflector that one ball left turned and another ball used afterwards.
    const std::vector<USE> &u = w->uses[c];
    for (size_t i = 0; i < u.size(); i++)
      if (u[i].flipped && std::any_of(u.begin() + long(i) + 1, u.end(), [&](const USE &later) { return later.ball != u[i].ball; }))
        ideas |= 1u << IDEA_SHARED;
    // A brick a ball broke: what the run needed of it shows when it is a wall, or floor, instead.
    if (w->broken_by_ball[c] && end.outcome == RUN_SOLVED) {
      bool as_wall = solves_with(grid, c, CELL_WALL), as_floor = solves_with(grid, c, CELL_EMPTY);
      if (!as_wall) ideas |= 1u << IDEA_BRICK_OPEN;
      if (!as_floor) ideas |= 1u << IDEA_BRICK_BOUNCE;
    }
  }
  delete w;
  for (const EDIT &e : solution)
    if (level->grid[e.cell] != CELL_EMPTY) ideas |= 1u << IDEA_ERASE;
  if (end.outcome == RUN_SOLVED)
    for (int b = 0; b < n_balls; b++)
      if (!solves_with_ball_late(grid, b)) {
        ideas |= 1u << IDEA_TIMING;
        break;
      }
  return ideas;
}

std::string ideas_text(unsigned ideas)
{
  std::string s;
  for (int i = 0; i < IDEA_COUNT; i++)
    if (ideas >> i & 1) s += (s.empty() ? "" : "+") + std::string(IDEA_NAMES[i]);
  return s.empty() ? "none" : s;
}

SHAPE solution_shape(LEVEL *level, const std::vector<EDIT> &solution, unsigned ideas, int tick)
{
  SHAPE s{};
  s.ideas = ideas;
  for (const EDIT &e : solution) {
    if (level->grid[e.cell] != CELL_EMPTY) s.placed[CELL_EMPTY]++;
    // The two deflectors as one kind: a level in a mirror takes the other one.
    if (e.code != CELL_EMPTY) s.placed[e.code == CELL_DEFLECT_DOWN_RIGHT ? CELL_DEFLECT_UP_RIGHT : e.code]++;
  }
  unsigned char grid[BOARD_CELLS];
  apply_clicks(level, edit_clicks(level, solution), grid, nullptr);
  for (int c = 0; c < BOARD_CELLS; c++) {
    s.balls += is_ball_tile(grid[c]);
    s.holes += grid[c] == CELL_HOLE;
  }
  s.cycles = (tick + 15) / 16;
  return s;
}

int shape_distance(const SHAPE &a, const SHAPE &b)
{
  int d = 2 * __builtin_popcount(a.ideas ^ b.ideas);
  for (int k = 0; k < TILE_KINDS; k++) d += std::abs(a.placed[k] - b.placed[k]);
  d += std::abs(a.balls - b.balls) + std::abs(a.holes - b.holes);
  d += std::min(4, std::abs(a.cycles - b.cycles) / 4);
  return d;
}
