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

// The repeat test's state, cell by cell: the top layer, the under layer where the top shows a
// ball (moving or held), an explosion or a detonating bomb, zero elsewhere; then the phase, the
// counts and the balls in the air.
TEST(RunLoop, StateKeepsTheUnderLayerOnlyBelowBallsExplosionsAndBombs)
{
  RNG rng{5};
  int checked = 0;
  for (int b = 0; b < 40; b++) {
    unsigned char grid[BOARD_CELLS];
    random_board(&rng, 10 + b % 20, grid);
    GAME *game = create_game(grid);
    for (int t = 0; t < 400; t++) {
      propagate_game(game);
      // Stale under-layer codes where the top shows something else: they must not count.
      for (int i = 0; i < BOARD_CELLS; i++) {
        unsigned char c = game->top[i];
        bool kept = (c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN_HELD) || c >= CELL_EXPLOSION;
        if (!kept) game->under[i] = static_cast<unsigned char>(rng_below(&rng, CELL_CODES));
      }
      std::string expected(reinterpret_cast<const char *>(game->top), BOARD_CELLS);
      for (int i = 0; i < BOARD_CELLS; i++) {
        unsigned char c = game->top[i];
        bool kept = (c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN_HELD) || c >= CELL_EXPLOSION;
        expected.push_back(kept ? char(game->under[i]) : 0);
      }
      std::string state;
      game_state(game, &state);
      ASSERT_GE(state.size(), expected.size() + 1 + 2 * sizeof(int));
      EXPECT_EQ(state.substr(0, 2 * BOARD_CELLS), expected) << "board " << b << " tick " << t;
      EXPECT_EQ(state[2 * BOARD_CELLS], char(game->phase));
      int flying = 0;
      for (const FLYING_BALL *f = game->flying; f; f = f->next) flying++;
      EXPECT_EQ(state.size(), 2 * BOARD_CELLS + 1 + 2 * sizeof(int) + 4 * flying);
      checked++;
      if (HasFailure()) return;
    }
    destroy_game(game);
  }
  EXPECT_EQ(checked, 40 * 400);
}
