// Ticks per second of propagate_game on a busy board: rolling and jumping balls, deflectors, bomb chains.
#include <benchmark/benchmark.h>
#include <cstring>
#include "game.h"
#include "propag.h"
#include "busy_board.h"

namespace {

// Jumping balls between walls keep the ramps busy for good; the rest collides, blasts and thins out,
// so the board is started again every RESTART ticks (20 cycles; the restart is timed too).
constexpr int RESTART = 320;

std::vector<unsigned char> board_grid()
{
  std::vector<unsigned char> g(BOARD_CELLS);
  busy_grid(g.data());
  return g;
}

// Argument 1: with the rules recording the cells they look at, as the level tools run them; 0: as
// the game runs them.
void propagate_busy_board(benchmark::State &state)
{
  CELL_SET read;
  memset(&read, 0, sizeof read);
  if (state.range(0)) record_reads(&read);
  const std::vector<unsigned char> grid = board_grid();
  GAME *game = create_game(grid.data());
  int tick = 0;
  long balls = 0, flying = 0;
  for (auto _ : state) {
    propagate_game(game);
    benchmark::DoNotOptimize(game->top[0]);
    balls += game->n_balls;
    if (game->flying) flying++;
    if (++tick == RESTART) {
      destroy_game(game);
      game = create_game(grid.data());
      tick = 0;
    }
  }
  destroy_game(game);
  record_reads(nullptr);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["balls"] = benchmark::Counter(static_cast<double>(balls), benchmark::Counter::kAvgIterations);
  state.counters["with_air"] = benchmark::Counter(static_cast<double>(flying), benchmark::Counter::kAvgIterations);
}
BENCHMARK(propagate_busy_board)->ArgName("recording")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
