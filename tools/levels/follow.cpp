// Follow: a player who starts the board, watches where it goes wrong first, and tries one click
// there, keeping the few boards that got furthest.
#include "measures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "play.h"
#include "run_loop.h"

namespace {

// What the player sees of one run.
struct WATCHED {
  RUN_OUTCOME outcome;
  int filled;                // holes filled by the end
  int wrong;                 // the tick of the first ball lost other than into a hole, else the run's end
  int crossed_count;         // cells balls stood on or flew from until then
  CELL_SET crossed;
  uint64_t signature;        // of all the above: two runs alike to the eye
};

struct WATCHING {
  int balls, holes;
  WATCHED *w;
  uint64_t order_hash;
};

void note_balls(WATCHING *c, const GAME *game)
{
  auto add = [&](int cell) {
    if (c->w->crossed.has(cell)) return;
    c->w->crossed.add(cell);
    c->w->crossed_count++;
    c->order_hash = (c->order_hash ^ uint64_t(cell)) * 0x100000001B3ull;
  };
  for (int i = 0; i < BOARD_CELLS; i++)
    if (game->top[i] >= CELL_BALL_LEFT && game->top[i] <= CELL_BALL_DOWN_HELD) add(i);
  for (const FLYING_BALL *b = game->flying; b; b = b->next) add(b->x + BOARD_W * b->y);
}

void after_tick(void *context, int tick, const GAME *game)
{
  WATCHING *c = static_cast<WATCHING *>(context);
  if (c->w->wrong >= 0) return;
  int lost = c->balls - game->n_balls, filled = c->holes - game->n_holes;
  c->balls = game->n_balls;
  c->holes = game->n_holes;
  if (lost > filled) {
    c->w->wrong = tick;
    return;
  }
  if (game->phase == 0) note_balls(c, game);  // balls change cells only at the move
}

WATCHED watch(const unsigned char *grid)
{
  WATCHED w;
  memset(&w.crossed, 0, sizeof w.crossed);
  w.crossed_count = 0;
  w.wrong = -1;
  w.filled = 0;
  GAME *game = create_game(grid);
  if (!game) {
    w.outcome = RUN_NOT_STARTED;
    w.wrong = 0;
    w.signature = 0;
    return w;
  }
  int holes = game->n_holes;
  WATCHING c{game->n_balls, game->n_holes, &w, 0xcbf29ce484222325ull};
  note_balls(&c, game);
  RUN_OPTIONS o;
  o.stop_hopeless = true;
  o.after_tick = after_tick;
  o.context = &c;
  RUN_END end = run_game(game, 1, o);
  w.outcome = end.outcome;
  w.filled = holes - game->n_holes;
  if (w.wrong < 0) w.wrong = end.tick;
  destroy_game(game);
  uint64_t h = c.order_hash;
  for (int v : {int(w.outcome), end.tick, w.filled, w.wrong}) h = (h ^ uint64_t(unsigned(v))) * 0x9E3779B97F4A7C15ull;
  w.signature = h ^ (h >> 29);
  return w;
}

// Further is better: more holes filled, then more cells crossed before it went wrong, then the
// first loss later.
bool further(const WATCHED &a, const WATCHED &b)
{
  if (a.filled != b.filled) return a.filled > b.filled;
  if (a.crossed_count != b.crossed_count) return a.crossed_count > b.crossed_count;
  return a.wrong > b.wrong;
}

struct BOARD {
  PLAY_STATE ps;
  std::vector<CLICK> clicks;
  WATCHED seen;
};

}  // namespace

FOLLOW_RESULT follow_level(LEVEL *level, long max_runs)
{
  FOLLOW_RESULT result{false, 0, {}};
  BOARD start;
  init_play_state(&start.ps, level, 1);
  start.seen = watch(start.ps.grid);
  result.runs = 1;
  if (start.seen.outcome == RUN_SOLVED) {
    result.solved = true;
    return result;
  }
  std::vector<BOARD> beam{start};
  std::unordered_set<std::string> boards{std::string(reinterpret_cast<const char *>(start.ps.grid), BOARD_CELLS)};
  while (!beam.empty()) {
    std::vector<BOARD> next;
    std::unordered_set<uint64_t> runs_seen;
    for (const BOARD &b : beam) runs_seen.insert(b.seen.signature);
    for (const BOARD &b : beam) {
      // On or beside the cells the balls crossed until it went wrong.
      // With no ball to watch, anywhere.
      CELL_SET near;
      memset(&near, 0, sizeof near);
      if (!b.seen.crossed_count) memset(&near, 0xff, sizeof near);
      else for (int y = 1; y < BOARD_H - 1; y++)
        for (int x = 1; x < BOARD_W - 1; x++)
          for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
              if (b.seen.crossed.has(x + dx + BOARD_W * (y + dy))) near.add(x + BOARD_W * y);
      for (int y = 1; y < BOARD_H - 1; y++)
        for (int x = 1; x < BOARD_W - 1; x++) {
          if (!near.has(x + BOARD_W * y)) continue;
          for (int kind = 0; kind < TILE_KINDS; kind++) {
            BOARD child;
            child.ps = b.ps;
            child.ps.current_tile = kind;
            if (edit_allowed(&child.ps, x, y) != EDIT_DONE) continue;
            edit_cell(&child.ps, x, y);
            if (!boards.insert(std::string(reinterpret_cast<const char *>(child.ps.grid), BOARD_CELLS)).second)
              continue;
            if (result.runs >= max_runs) return result;
            result.runs++;
            child.seen = watch(child.ps.grid);
            child.clicks = b.clicks;
            child.clicks.push_back({x, y, kind});
            if (child.seen.outcome == RUN_SOLVED) {
              result.solved = true;
              result.clicks = child.clicks;
              return result;
            }
            // A click that changes nothing in the run, or plays it as another click did, is
            // taken back.
            if (!runs_seen.insert(child.seen.signature).second) continue;
            next.push_back(std::move(child));
          }
        }
    }
    std::stable_sort(next.begin(), next.end(), [](const BOARD &a, const BOARD &b) { return further(a.seen, b.seen); });
    if (next.size() > size_t(FOLLOW_BEAM)) next.resize(FOLLOW_BEAM);
    beam = std::move(next);
  }
  return result;
}
