// Play control when a board cannot be built: malloc is wrapped so that one GAME allocation fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "datids.h"
#include "play_support.h"
#include "sound.h"

static bool fail_game_allocation;

extern "C" void *__real_malloc(size_t size);
extern "C" void *__wrap_malloc(size_t size)
{
  if (fail_game_allocation && size == sizeof(GAME)) {
    fail_game_allocation = false;
    return nullptr;
  }
  return __real_malloc(size);
}

namespace {

// A ball right at (2,2) that never reaches the hole at (10,10).
const LEVEL_TEXT LEVEL = {{
  "####################", "#..................#", "#.r................#", "#..................#",
  "#..................#", "#..................#", "#..................#", "#..................#",
  "#..................#", "#..................#", "#.........o........#", "#..................#",
  "#..................#", "#..................#", "####################"},
  {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

class NoMemory : public ::testing::Test {
protected:
  LEVEL_LIST list{{LEVEL, LEVEL}};
  PLAY_STATE ps{};

  void SetUp() override
  {
    record_sounds();
    record_speeds();
    use_script();
    init_play_state(&ps, list.first(), list.count());
    ps.prev_mouse_b = 0;
  }
  void TearDown() override
  {
    fail_game_allocation = false;
    destroy_game(ps.game);
    set_input_hooks(nullptr);
    set_sound_hooks(nullptr);
  }
};

TEST_F(NoMemory, StartWithoutABoardStaysInEditing)
{
  fail_game_allocation = true;
  click_on(&ps, RUN_BUTTON);
  EXPECT_EQ(ps.game, nullptr);
  EXPECT_EQ(ps.flags, 0);
  ASSERT_EQ(sounds_played.size(), 1u);
  EXPECT_EQ(sounds_played[0], sample(DAT_SND_START, 128, 128));  // heard all the same
  click_on(&ps, RUN_BUTTON);  // memory is back: the run starts
  EXPECT_NE(ps.game, nullptr);
}

TEST_F(NoMemory, AReplayWithoutABoardLeavesEditingWithTheNextRunJudged)
{
  // Solve the level on a board without its hole, then replay with no memory for the board.
  unsigned char grid[BOARD_CELLS];
  memcpy(grid, ps.grid, BOARD_CELLS);
  grid[10 + 20 * 10] = CELL_EMPTY;
  ps.game = create_game(grid);
  run_ticks(&ps, 1);
  ASSERT_EQ(ps.flags, PLAY_SOLVED);
  click_on(&ps, RUN_BUTTON);  // fast
  ASSERT_EQ(ps.flags, PLAY_SOLVED | PLAY_FAST);

  fail_game_allocation = true;
  click_on(&ps, REPLAY_BUTTON);
  EXPECT_EQ(ps.game, nullptr);
  EXPECT_EQ(ps.flags, PLAY_FAST);  // the outcome is gone, the speed stays as it is

  // The next run, from the edited grid with its hole, is judged again.
  sounds_played.clear();
  click_on(&ps, RUN_BUTTON);
  ASSERT_NE(ps.game, nullptr);
  ps.game->n_holes = 0;
  run_ticks(&ps, 1);
  EXPECT_EQ(ps.flags, PLAY_SOLVED | PLAY_FAST);
  ASSERT_EQ(sounds_played.size(), 2u);
  EXPECT_EQ(sounds_played[1], sample(DAT_SND_SOLVED, 255, 128));
}

}  // namespace
