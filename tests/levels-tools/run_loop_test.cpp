// The one run loop: a repeat it reports is real, and its outcomes and ticks agree with a plain
// tick-by-tick replay of the rules.
#include <gtest/gtest.h>

#include <string>

#include "boards.h"
#include "propag.h"
#include "run_loop.h"

// Whenever the loop says a board repeats, the board really goes round: played on from the end of
// the repeating tick for three more rounds of the loop, it never solves or fails and comes back to
// the same state at the end of each round.
TEST(RunLoop, EveryRepeatIsReal)
{
  RNG rng{2024};
  int repeats = 0, solved = 0, failed = 0;
  for (int b = 0; b < 600; b++) {
    unsigned char grid[BOARD_CELLS];
    random_board(&rng, 4 + b % 20, grid);
    GAME *game = create_game(grid);
    ASSERT_TRUE(game);
    if (game->n_balls == 0 && game->n_holes == 0) {
      destroy_game(game);
      continue;
    }
    // A few boards go round in loops longer than the tick limit (one here has a round of 147840
    // ticks): those are given up on, not taken for repeats.
    RUN_END r = run_game(game, 1, RUN_OPTIONS{});
    destroy_game(game);
    if (r.outcome == RUN_SOLVED) solved++;
    if (r.outcome == RUN_FAILED) failed++;
    if (r.outcome != RUN_REPEATS) continue;
    repeats++;
    // Replay from the start: the state at the end of tick r.tick, then the round's length.
    game = create_game(grid);
    for (int t = 0; t < r.tick; t++) propagate_game(game);
    std::string start, now;
    game_state(game, &start);
    int period = 0;
    do {
      propagate_game(game);
      period++;
      game_state(game, &now);
      ASSERT_LT(period, RUN_TICK_LIMIT);
    } while (now != start || game->phase != 0);
    for (int t = 0; t < 3 * period; t++) {
      propagate_game(game);
      ASSERT_GT(game->n_holes, 0) << "board " << b << " solves after its reported repeat";
      ASSERT_GT(game->n_balls, 0) << "board " << b << " fails after its reported repeat";
    }
    game_state(game, &now);
    EXPECT_EQ(now, start);
    destroy_game(game);
  }
  // The boards give all three endings many times.
  EXPECT_GT(repeats, 50);
  EXPECT_GT(solved, 50);
  EXPECT_GT(failed, 50);
}

// The loop's outcome and tick are the rules' own: a plain replay decides at the same tick, and with
// fixed ticks the loop reports the first decision and runs on.
TEST(RunLoop, OutcomesMatchAPlainReplay)
{
  RNG rng{77};
  for (int b = 0; b < 300; b++) {
    unsigned char grid[BOARD_CELLS];
    random_board(&rng, 3 + b % 15, grid);
    GAME *game = create_game(grid);
    RUN_END r = run_game(game, 1, RUN_OPTIONS{});
    destroy_game(game);
    if (r.outcome != RUN_SOLVED && r.outcome != RUN_FAILED) continue;
    game = create_game(grid);
    int tick = 0;
    do {  // the first tick decides a board without balls or without holes
      propagate_game(game);
      tick++;
    } while (game->n_holes != 0 && game->n_balls != 0);
    EXPECT_EQ(tick, r.tick);
    EXPECT_EQ(r.outcome, game->n_holes == 0 ? RUN_SOLVED : RUN_FAILED);
    destroy_game(game);

    RUN_OPTIONS fixed;
    fixed.fixed_ticks = tick + 40;
    int last = 0;
    fixed.after_tick = [](void *c, int t, const GAME *) { *static_cast<int *>(c) = t; };
    fixed.context = &last;
    game = create_game(grid);
    RUN_END f = run_game(game, 1, fixed);
    destroy_game(game);
    EXPECT_EQ(f.outcome, r.outcome);
    EXPECT_EQ(f.tick, r.tick);
    EXPECT_EQ(last, tick + 40);
  }
}
