// A whole level played by clicks, recorded, and replayed from its log to the same game.
#include <gtest/gtest.h>

#include <cstring>

#include "datids.h"
#include "play_support.h"
#include "sound.h"

namespace {

// The ball the player puts at (2,7), facing right, reaches the hole at (6,7) once the pit at (4,7)
// is erased. Stock: one eraser, one wall, one ball facing right.
const LEVEL_TEXT FIRST = {{
  "####################",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#...x.o............#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "####################"},
  {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}};

const LEVEL_TEXT SECOND = {{
  "####################",
  "#..................#",
  "#..................#",
  "#..........o.......#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "####################"},
  {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}};

const int KEY_A = 30 << 8 | 'a';
const int KEY_ESC = KEY_SCANCODE_ESC << 8 | 27;

// What one tick left behind, for comparing a game with its replay.
struct TICK_TRACE {
  int result;
  int flags, level_number, max_level, current_tile, ball_and_hole_count, prev_mouse_b;
  std::string grid, top;
  int n_balls, n_holes, phase;
  size_t sounds;
  bool operator==(const TICK_TRACE &o) const
  {
    return result == o.result && flags == o.flags && level_number == o.level_number &&
           max_level == o.max_level && current_tile == o.current_tile &&
           ball_and_hole_count == o.ball_and_hole_count && prev_mouse_b == o.prev_mouse_b &&
           grid == o.grid && top == o.top && n_balls == o.n_balls && n_holes == o.n_holes &&
           phase == o.phase && sounds == o.sounds;
  }
};

class Session {
public:
  explicit Session(std::vector<TICK_TRACE> *trace) : list_({FIRST, SECOND}), trace_(trace)
  {
    record_sounds();
    record_speeds();
    init_play_state(&ps, list_.first(), list_.count());
  }
  ~Session()
  {
    destroy_game(ps.game);
    set_input_hooks(nullptr);
    set_sound_hooks(nullptr);
  }
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  int tick()
  {
    int r = update_the_game(&ps);
    TICK_TRACE t{};
    t.result = r;
    t.flags = ps.flags;
    t.level_number = ps.level_number;
    t.max_level = ps.max_level;
    t.current_tile = ps.current_tile;
    t.ball_and_hole_count = ps.ball_and_hole_count;
    t.prev_mouse_b = ps.prev_mouse_b;
    t.grid.assign(reinterpret_cast<const char *>(ps.grid), BOARD_CELLS);
    if (ps.game) {
      t.top.assign(reinterpret_cast<const char *>(ps.game->top), BOARD_CELLS);
      t.n_balls = ps.game->n_balls;
      t.n_holes = ps.game->n_holes;
      t.phase = ps.game->phase;
    }
    t.sounds = sounds_played.size();
    trace_->push_back(t);
    return r;
  }

  // A click as a player makes it: down for two ticks, then up for two.
  void click(int x, int y)
  {
    script.x = x;
    script.y = y;
    script.b = 1;
    tick();
    tick();
    script.b = 0;
    tick();
    tick();
  }

  PLAY_STATE ps{};

private:
  LEVEL_LIST list_;
  std::vector<TICK_TRACE> *trace_;
};

TEST(Replay, AWholeLevelByClicksReplaysToTheSameGame)
{
  std::vector<TICK_TRACE> played, replayed;
  INPUT_LOG log;
  std::vector<SOUND_EVENT> played_sounds;
  int ticks = 0;
  {
    Session s(&played);
    use_script();
    record_input(script_hooks(), &log);
    // The pointer rests over the board with the button held when play begins: not a click.
    script = {cell_px(9), cell_py(9), 1, {}, 0};
    s.tick();
    s.tick();
    EXPECT_EQ(s.ps.current_tile, 0);
    script.b = 0;
    s.tick();

    s.click(cell_px(4), cell_py(7));  // erase the pit; the eraser is used up, the wall comes next
    EXPECT_EQ(s.ps.grid[4 + 20 * 7], CELL_EMPTY);
    EXPECT_EQ(s.ps.current_tile, CELL_WALL);
    s.click(10 * 40 + 20, 456);  // palette: the ball facing right
    EXPECT_EQ(s.ps.current_tile, CELL_BALL_RIGHT);
    s.click(cell_px(2), cell_py(7));
    EXPECT_EQ(s.ps.grid[2 + 20 * 7], CELL_BALL_RIGHT);
    EXPECT_EQ(s.ps.ball_and_hole_count, 2);
    EXPECT_EQ(s.ps.current_tile, CELL_WALL);  // back to the wall, the only stock left

    script.x = 560;
    script.y = 440;
    script.b = 1;
    s.tick();  // start
    ASSERT_NE(s.ps.game, nullptr);
    script.b = 0;

    script.keys = {KEY_A};  // a key that is not Esc is read and dropped
    while (!(s.ps.flags & PLAY_SOLVED) && ticks < 500) {
      s.tick();
      ticks++;
    }
    ASSERT_EQ(s.ps.flags, PLAY_SOLVED) << "not solved after " << ticks << " ticks";
    EXPECT_TRUE(script.keys.empty());
    EXPECT_EQ(s.ps.game->n_holes, 0);
    EXPECT_EQ(s.ps.game->n_balls, 0);  // the last ball filled the last hole: solved, not failed
    EXPECT_EQ(s.ps.max_level, 2);
    s.tick();

    s.click(cell_px(10), cell_py(10));  // continue: the next level
    EXPECT_EQ(s.ps.level_number, 2);
    EXPECT_EQ(s.ps.game, nullptr);
    EXPECT_EQ(s.ps.current_tile, CELL_BALL_UP);

    script.keys = {KEY_A, KEY_ESC, KEY_A};
    EXPECT_EQ(s.tick(), 1);
    played_sounds = sounds_played;
  }

  // The log survives its text form.
  INPUT_LOG parsed;
  ASSERT_TRUE(parse_input_log(format_input_log(log), &parsed));
  ASSERT_EQ(parsed, log);
  EXPECT_LT(log.size(), played.size() / 4) << "only changes are logged";

  {
    Session s(&replayed);
    replay_input(&parsed);
    while (s.tick() == 0 && replayed.size() < played.size()) {
    }
    EXPECT_EQ(sounds_played.size(), played_sounds.size());
    for (size_t i = 0; i < sounds_played.size() && i < played_sounds.size(); i++)
      EXPECT_EQ(sounds_played[i], played_sounds[i]) << "sound " << i;
  }
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t i = 0; i < played.size(); i++) ASSERT_TRUE(replayed[i] == played[i]) << "tick " << i;

  // The solved run made its interface sounds in order: the start, the solve, the click onward.
  std::vector<int> objects;
  for (const SOUND_EVENT &e : played_sounds)
    if (e.object == DAT_SND_START || e.object == DAT_SND_SOLVED || e.object == DAT_SND_FAILED)
      objects.push_back(e.object);
  EXPECT_EQ(objects, std::vector<int>({DAT_SND_START, DAT_SND_SOLVED}));
}

TEST(Replay, MalformedLogsAreRefused)
{
  INPUT_LOG log;
  EXPECT_TRUE(parse_input_log("0 10 20 0\n\n5 10 20 1 15131\n", &log));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].keys, std::vector<int>{15131});
  for (const char *bad : {"0 10 20\n", "3 1 1 0\n2 1 1 0\n", "0 1 1 0 x\n", "zero 1 1 0\n"})
    EXPECT_FALSE(parse_input_log(bad, &log)) << bad;
}

}  // namespace
