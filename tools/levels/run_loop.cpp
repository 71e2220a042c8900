// The one run loop of the level tools.
#include "run_loop.h"

#include <string>
#include <unordered_map>

#include "propag.h"

void game_state(const GAME *game, std::string *s)
{
  s->assign(reinterpret_cast<const char *>(game->top), BOARD_CELLS);
  for (int i = 0; i < BOARD_CELLS; i++) {
    unsigned char c = game->top[i];
    bool kept = (c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN_HELD) || c >= CELL_EXPLOSION;
    s->push_back(kept ? char(game->under[i]) : 0);
  }
  s->push_back(char(game->phase));
  s->append(reinterpret_cast<const char *>(&game->n_balls), sizeof game->n_balls);
  s->append(reinterpret_cast<const char *>(&game->n_holes), sizeof game->n_holes);
  for (const FLYING_BALL *b = game->flying; b; b = b->next) {
    const char node[4] = {char(b->x), char(b->y), char(b->air_time), char(b->direction)};
    s->append(node, 4);
  }
}

RUN_END run_game(GAME *game, int first_tick, const RUN_OPTIONS &o)
{
  RUN_END r{RUN_TOO_LONG, first_tick - 1};
  bool fixed = o.fixed_ticks >= 0;
  int last_tick = fixed ? first_tick - 1 + o.fixed_ticks : RUN_TICK_LIMIT;
  bool decided = false;
  std::unordered_map<std::string, int> seen;  // state at the end of a cycle -> that tick
  std::string state;
  if (!fixed && game->phase == 0) {
    game_state(game, &state);
    seen.emplace(state, first_tick - 1);
  }
  for (int tick = first_tick; tick <= last_tick; tick++) {
    if (o.before_tick) o.before_tick(o.context, tick, game);
    propagate_game(game);
    if (o.after_tick) o.after_tick(o.context, tick, game);
    if (decided) continue;
    r.tick = tick;
    if (game->n_holes == 0 || game->n_balls == 0) {
      r.outcome = game->n_holes == 0 ? RUN_SOLVED : RUN_FAILED;
      decided = true;
      if (fixed) continue;
      return r;
    }
    if (fixed) continue;
    if (o.stop_hopeless && game->n_holes > game->n_balls) {
      r.outcome = RUN_HOPELESS;
      return r;
    }
    if (game->phase == 0) {
      game_state(game, &state);
      auto found = seen.emplace(state, tick);
      if (!found.second) {
        r.outcome = RUN_REPEATS;
        r.tick = found.first->second;
        return r;
      }
    }
  }
  if (!decided) r.outcome = RUN_TOO_LONG;  // a decision within fixed ticks keeps its own tick
  return r;
}
