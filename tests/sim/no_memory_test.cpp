// A launch whose ball in the air cannot be allocated: malloc is wrapped so that one such allocation fails.
#include <gtest/gtest.h>
#include <cstdlib>
#include "datids.h"
#include "game.h"
#include "propag.h"
#include "sim_util.h"

static bool fail_launch;

extern "C" void *__real_malloc(size_t size);
extern "C" void *__wrap_malloc(size_t size)
{
  if (fail_launch && size == sizeof(FLYING_BALL)) {
    fail_launch = false;
    return nullptr;
  }
  return __real_malloc(size);
}

namespace {

TEST(LaunchWithoutMemory, BallStaysOnItsRampAndTheRestOfTheRowWaits)
{
  // Three balls reach their ramps at the first move; the first launch of the next look-ahead fails.
  std::vector<unsigned char> grid = walled_grid({"r^.r^..", "", "r^."});
  SOUND_RECORDER rec;
  GAME *g = create_game(grid.data());
  ASSERT_NE(g, nullptr);
  for (int t = 0; t < 16; t++) propagate_game(g);
  SOUND_RECORDER::sounds.clear();
  fail_launch = true;
  propagate_game(g);
  fail_launch = false;
  EXPECT_EQ(g->top[2 + BOARD_W * 1], CELL_BALL_RIGHT);  // not launched, still moving
  EXPECT_EQ(g->top[5 + BOARD_W * 1], CELL_BALL_RIGHT);  // same row: not tried this cycle
  EXPECT_EQ(g->top[2 + BOARD_W * 3], CELL_RAMP);        // the next row launches as usual
  EXPECT_EQ(flying_text(g), "2,3,1,10");
  EXPECT_EQ(g->n_balls, 3);
  EXPECT_EQ(SOUND_RECORDER::text(), "0:70,128,32");      // no launch sound for the failed one
  for (int t = 1; t < 16; t++) propagate_game(g);
  // The two balls left on their ramps rolled off them at the move.
  EXPECT_EQ(g->top[2 + BOARD_W * 1], CELL_RAMP);
  EXPECT_EQ(g->top[3 + BOARD_W * 1], CELL_BALL_RIGHT);
  EXPECT_EQ(g->top[5 + BOARD_W * 1], CELL_RAMP);
  EXPECT_EQ(g->top[6 + BOARD_W * 1], CELL_BALL_RIGHT);
  EXPECT_EQ(flying_text(g), "3,3,0,10");
  EXPECT_EQ(g->n_balls, 3);
  destroy_game(g);
}

}  // namespace
