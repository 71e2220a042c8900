// Tests of play control: entering levels, the tile stock and selection, editing, the click regions
// in every state, judging runs, level progression, speed and the keyboard.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "datids.h"
#include "play_support.h"
#include "sound.h"
#include "timeloop.h"

namespace {

// Ball right at (2,2) rolls between the side walls for ever; brick at (3,4); hole at (10,10).
const LEVEL_TEXT LEVEL_ROLLING = {{
  "####################",
  "#..................#",
  "#.r................#",
  "#..................#",
  "#..%...............#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#..................#",
  "#.........o........#",
  "#..................#",
  "#..................#",
  "#..................#",
  "####################"},
  {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};

// Brick (2,2), ball left (5,2), hole (8,2), pit (11,2).
const LEVEL_TEXT LEVEL_EDIT = {{
  "####################",
  "#..................#",
  "#.%..l..o..x.......#",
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
  "#..................#",
  "####################"},
  {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}};

// Row y of the board, as a picture. The literals live as long as the program, so empty_level can
// hand out plain pointers to them.
const char *const EMPTY_ROWS[BOARD_H] = {
  "####################", "#..................#", "#..................#", "#..................#",
  "#..................#", "#..................#", "#..................#", "#..................#",
  "#..................#", "#..................#", "#..................#", "#..................#",
  "#..................#", "#..................#", "####################"};

// A level with nothing inside the walls, so that a test controls play through the stock alone.
// counts is indexed by tile kind: {0, 0, 1, ...} gives one brick.
LEVEL_TEXT empty_level(std::array<int, TILE_KINDS> counts)
{
  LEVEL_TEXT t;
  for (int y = 0; y < BOARD_H; y++) t.rows[y] = EMPTY_ROWS[y];
  t.counts = counts;
  return t;
}

// The order is shared with STATE_NAME, which is indexed by these values.
enum STATE { EDITING, RUNNING, FAILED, SOLVED, CREDITS };
const char *const STATE_NAME[] = {"editing", "running", "failed", "solved", "credits"};

// Derives the state from the board and the flags. The order of the tests matters: a run that
// failed and was then solved carries both flags and counts as solved, and PLAY_CREDITS is looked
// at only together with PLAY_SOLVED.
STATE state_of(const PLAY_STATE &ps)
{
  if (!ps.game) return EDITING;
  if (ps.flags & PLAY_SOLVED) return (ps.flags & PLAY_CREDITS) ? CREDITS : SOLVED;
  return (ps.flags & PLAY_FAILED) ? FAILED : RUNNING;
}

// The pan follows the pointer across the 640 pixel width, rounded down: x = 100 gives 40 and x =
// 620 gives 248.
SOUND_EVENT click_sound(int x) { return sample(DAT_SND_CLICK, 128, 256 * x / 640); }
const SOUND_EVENT START_SOUND = sample(DAT_SND_START, 128, 128);
const SOUND_EVENT SOLVED_SOUND = sample(DAT_SND_SOLVED, 255, 128);
const SOUND_EVENT FAILED_SOUND = sample(DAT_SND_FAILED, 64, 128);

// The selection tone of each kind, worked out by hand: one semitone per kind from 22050 Hz.
const SOUND_EVENT TONE[TILE_KINDS] = {
  tone(DAT_SND_TONE, 22050, 255, 8, 300),   tone(DAT_SND_TONE, 23361, 240, 24, 300),
  tone(DAT_SND_TONE, 24750, 227, 40, 300),  tone(DAT_SND_TONE, 26222, 214, 56, 300),
  tone(DAT_SND_TONE, 27781, 202, 72, 300),  tone(DAT_SND_TONE, 29433, 191, 88, 300),
  tone(DAT_SND_TONE, 31183, 180, 104, 300), tone(DAT_SND_TONE, 33037, 170, 120, 300),
  tone(DAT_SND_TONE, 35002, 160, 136, 300), tone(DAT_SND_TONE, 37083, 151, 152, 300),
  tone(DAT_SND_TONE, 39288, 143, 168, 300), tone(DAT_SND_TONE, 41624, 135, 184, 300),
  tone(DAT_SND_TONE, 44100, 127, 200, 300)};

std::string describe(const std::vector<SOUND_EVENT> &v)
{
  // The opening bracket makes the size 1, so a comma is put before each event except the first.
  std::string s = "[";
  for (const SOUND_EVENT &e : v) s += (s.size() > 1 ? ", " : "") + to_string(e);
  return s + "]";
}

// Compares the lists as text, in order, so a failure prints both in readable form. The missing
// semicolon at the end lets a caller append a message with <<.
#define EXPECT_SOUNDS(expected, actual) \
  EXPECT_EQ(describe(expected), describe(actual))

// What a click may change, for comparing before and after.
struct SNAPSHOT {
  LEVEL *level;
  int level_number, max_level;
  // Compared as a pointer. A board that merely steps still counts as unchanged, while a replaced
  // one does not.
  GAME *game;
  int flags;
  std::array<unsigned char, BOARD_CELLS> grid;
  int ball_and_hole_count;
  std::array<int, TILE_KINDS> tile_count;
  int current_tile;
  // The pointer position, prev_mouse_b and credits_scroll are left out on purpose of the
  // comparison: an ordinary tick moves them even when its click does nothing, as with a click on
  // the board during the credits.
  bool operator==(const SNAPSHOT &o) const
  {
    return level == o.level && level_number == o.level_number && max_level == o.max_level &&
           game == o.game && flags == o.flags && grid == o.grid &&
           ball_and_hole_count == o.ball_and_hole_count && tile_count == o.tile_count &&
           current_tile == o.current_tile;
  }
};

SNAPSHOT snapshot(const PLAY_STATE &ps)
{
  SNAPSHOT s;
  s.level = ps.level;
  s.level_number = ps.level_number;
  s.max_level = ps.max_level;
  s.game = ps.game;
  s.flags = ps.flags;
  // The play state keeps plain arrays, and copying them into std::array gives the comparison its
  // operator==.
  memcpy(s.grid.data(), ps.grid, BOARD_CELLS);
  s.ball_and_hole_count = ps.ball_and_hole_count;
  memcpy(s.tile_count.data(), ps.tile_count, sizeof ps.tile_count);
  s.current_tile = ps.current_tile;
  return s;
}

// Recounts from the cells, as a check on the running total in ball_and_hole_count. It relies on
// the hole and the four ball codes being consecutive, CELL_HOLE first and CELL_BALL_DOWN last.
int count_balls_and_holes(const unsigned char *grid)
{
  int n = 0;
  for (int i = 0; i < BOARD_CELLS; i++) n += grid[i] >= CELL_HOLE && grid[i] <= CELL_BALL_DOWN;
  return n;
}

// Gives each test a play state in editing at level 1 of three rolling levels, with no button down
// and empty recorders. ps points into list, so list has to outlive whatever ps is used for. The
// board in ps.game is freed here, so a test may end in any state.
class Play : public ::testing::Test {
protected:
  std::unique_ptr<LEVEL_LIST> list;
  PLAY_STATE ps{};

  // The recorders and the scripted input go in before use_levels, so that play starts with the
  // test's hooks in place and no event of the setup is left behind for the test.
  void SetUp() override
  {
    record_sounds();
    record_speeds();
    use_script();
    use_levels({LEVEL_ROLLING, LEVEL_ROLLING, LEVEL_ROLLING});
  }

  void TearDown() override
  {
    destroy_game(ps.game);
    ps.game = nullptr;
    set_input_hooks(nullptr);
    set_sound_hooks(nullptr);
  }

  // Starts play on a new level list, with no button down.
  void use_levels(const std::vector<LEVEL_TEXT> &texts)
  {
    // The board is freed while ps still holds its pointer. Clearing the pointer then keeps
    // TearDown or a second use_levels from freeing it again.
    destroy_game(ps.game);
    ps.game = nullptr;
    // This frees the old levels, so ps.level points at nothing usable until init_play_state sets
    // it on the next step.
    list = std::make_unique<LEVEL_LIST>(texts);
    init_play_state(&ps, list->first(), list->count());
    // init_play_state treats the buttons as already held, so that a button down at the start is no
    // click. Without this reset the first press of a test would be ignored.
    ps.prev_mouse_b = 0;
    sounds_played.clear();
    speeds_set.clear();
  }

  // number counts from 1, so level 1 is levels[0]. ps.level must be set before init_level, which
  // copies the grid and the stock from it. A level left with a board running is cleaned up by
  // init_level as well.
  void enter(int number, int max_level)
  {
    ps.level = &list->levels[number - 1];
    ps.level_number = number;
    ps.max_level = max_level;
    init_level(&ps);
  }

  // A board from the edited grid, without its balls or its holes as asked; not yet stepped.
  void start_board(bool balls, bool holes)
  {
    // Works on a copy, so ps.grid keeps its balls and holes. A replay afterwards starts from that
    // full grid, not from the stripped one.
    unsigned char grid[BOARD_CELLS];
    memcpy(grid, ps.grid, BOARD_CELLS);
    for (unsigned char &c : grid) {
      // In an edited grid the balls have the highest codes, so a single comparison finds all four
      // directions.
      if (!balls && c >= CELL_BALL_LEFT) c = CELL_EMPTY;
      if (!holes && c == CELL_HOLE) c = CELL_EMPTY;
    }
    // Goes past the start button: no start sound is played and the flags stay as they were. The
    // ball and hole count is not consulted either, so a board with neither can be made.
    ps.game = create_game(grid);
    ASSERT_NE(ps.game, nullptr);
  }

  // Brings the current level into the given state by a board built for it, judged by one tick.
  void make_state(STATE s)
  {
    // A run is solved when no hole is left and fails when no ball is left. So FAILED drops the
    // balls, SOLVED and CREDITS drop the holes, and RUNNING keeps both.
    if (s != EDITING) {
      start_board(s != FAILED, s != SOLVED && s != CREDITS);
      // A failed ASSERT in start_board returns only from that method, so it has to be looked for
      // here. Callers of make_state do the same.
      if (HasFatalFailure()) return;
      ASSERT_EQ(run_ticks(&ps, 1), 0);
    }
    // Solving gives CREDITS on the last level and SOLVED on an earlier one, so the caller must
    // have entered a fitting level. For EDITING nothing is built, and the state must already be
    // editing.
    ASSERT_EQ(state_of(ps), s);
    sounds_played.clear();
    speeds_set.clear();
  }

  // One tick with button 1 newly down at (x, y).
  int press(int x, int y)
  {
    script.x = x;
    script.y = y;
    // Unlike click_at, this runs no release tick. The test sees the state right after the press,
    // and ps.prev_mouse_b still shows button 1 unless the tick quit. Button 1 must be up in
    // prev_mouse_b beforehand, or the press is no new click.
    script.b = 1;
    int r = update_the_game(&ps);
    script.b = 0;
    return r;
  }
};

// ---- The pointer ----------------------------------------------------------------------------------

// The frame draws the pointer where the tick read it: in every state, clicking or not, and off the
// screen's edges as the input gives it; a tick that ends the game has read it too.
TEST_F(Play, EachTickKeepsThePointerItRead)
{
  EXPECT_EQ(ps.pointer_x, 0);
  EXPECT_EQ(ps.pointer_y, 0);
  const struct {
    STATE state;
    int x, y, b;
  } cases[] = {
    {EDITING, 250, 160, 0}, {EDITING, 639, 479, 0}, {EDITING, 100, 450, 1},
    {RUNNING, 330, 250, 0}, {RUNNING, 521, 433, 1}, {SOLVED, 5, 431, 0},
    {FAILED, -3, 500, 0},   {EDITING, mid_x(QUIT_BUTTON), mid_y(QUIT_BUTTON), 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << STATE_NAME[c.state] << " at (" << c.x << ", " << c.y << ") b " << c.b);
    // Two levels are needed: with only one, solving it would lead to the credits and
    // make_state(SOLVED) would fail.
    use_levels({LEVEL_ROLLING, LEVEL_ROLLING});
    make_state(c.state);
    if (HasFatalFailure()) return;
    // Taken after make_state, whose own tick reads the mouse too.
    const int reads = script.reads;
    script.x = c.x;
    script.y = c.y;
    script.b = c.b;
    update_the_game(&ps);
    script.b = 0;
    EXPECT_EQ(script.reads, reads + 1) << "the input is read once a tick";
    EXPECT_EQ(ps.pointer_x, c.x);
    EXPECT_EQ(ps.pointer_y, c.y);
    update_the_game(&ps);  // the release
  }
}

// ---- Entering a level ---------------------------------------------------------------------------

TEST_F(Play, EnteringALevelSelectsTheLowestKindInStockSilently)
{
  struct {
    std::array<int, TILE_KINDS> counts;
    int selected;
  } cases[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 12},
    {{0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 1},
    {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 0},
    {{0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}, 4},  // a negative stock is not zero
  };
  for (const auto &c : cases) {
    use_levels({empty_level(c.counts)});
    EXPECT_EQ(ps.current_tile, c.selected) << "stock selecting " << c.selected;
    EXPECT_TRUE(sounds_played.empty());
    // Entering must copy the stock unchanged, the negative count included.
    EXPECT_EQ(0, memcmp(ps.tile_count, c.counts.data(), sizeof ps.tile_count));
  }
}

TEST_F(Play, EmptyStockAllowsNoEditing)
{
  use_levels({empty_level({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  // With no tile selected, neither a board click nor a palette click on a kind with no stock may
  // do anything, and both stay silent.
  SNAPSHOT before = snapshot(ps);
  click_at(&ps, cell_px(5), cell_py(5));
  click_on(&ps, palette_slot(1));
  EXPECT_TRUE(snapshot(ps) == before);
  EXPECT_TRUE(sounds_played.empty());
}

TEST_F(Play, ReenteringALevelRestoresItAsLoaded)
{
  // Changes of the rate are recorded only inside the loop, so the whole body runs there.
  run_in_loop([&] {
    const LEVEL &level = list->levels[0];
    ASSERT_EQ(ps.ball_and_hole_count, 2);
    // The level has one eraser, so this uses it up and the selection moves on with a tone. That is
    // why the sounds are cleared before init_level.
    ASSERT_EQ(edit_cell(&ps, 3, 4), EDIT_DONE);  // erase the brick
    set_current_tile(&ps, CELL_BALL_UP);
    ASSERT_EQ(edit_cell(&ps, 5, 5), EDIT_DONE);
    // Puts the play state as far from a fresh level as possible: a board, an outcome, the fast
    // rate, a held button and a scroll position. What init_level resets and what it keeps can then
    // be told apart.
    ps.game = create_game(ps.grid);
    ps.flags = PLAY_SOLVED | PLAY_FAST;
    ps.prev_mouse_b = 5;
    ps.credits_scroll = 77;
    speeds_set.clear();
    sounds_played.clear();

    init_level(&ps);

    EXPECT_EQ(ps.game, nullptr);
    EXPECT_EQ(ps.flags, 0);
    EXPECT_EQ(0, memcmp(ps.grid, level.grid, BOARD_CELLS));
    EXPECT_EQ(0, memcmp(ps.tile_count, level.tile_count, sizeof ps.tile_count));
    EXPECT_EQ(ps.ball_and_hole_count, 2);
    EXPECT_EQ(ps.ball_and_hole_count, count_balls_and_holes(level.grid));
    EXPECT_EQ(ps.current_tile, 0);
    EXPECT_EQ(speeds_set, std::vector<int>{SPEED_NORMAL});
    // The buttons survive a level change, so the press that caused it is not taken for a new click
    // while it is still held. The scroll position is kept too.
    EXPECT_EQ(ps.prev_mouse_b, 5);
    EXPECT_EQ(ps.credits_scroll, 77);
    EXPECT_TRUE(sounds_played.empty());

    // The second call finds PLAY_FAST already cleared, so speeds_set keeps its single entry. The
    // ball and hole count must still be 2, which shows that it is counted afresh and not added to.
    init_level(&ps);  // not fast: the rate is left alone
    EXPECT_TRUE(speeds_set.size() == 1);
    EXPECT_EQ(ps.ball_and_hole_count, 2);
  });
}

// ---- Selection and stock ------------------------------------------------------------------------

TEST_F(Play, SelectionToneRisesASemitonePerKind)
{
  for (int kind = 0; kind < TILE_KINDS; kind++) {
    sounds_played.clear();
    set_current_tile(&ps, kind);
    EXPECT_EQ(ps.current_tile, kind);
    EXPECT_SOUNDS(std::vector<SOUND_EVENT>{TONE[kind]}, sounds_played) << "kind " << kind;
  }
  // The check values.
  EXPECT_EQ(TONE[0], tone(DAT_SND_TONE, 22050, 255, 8, 300));
  // Twelve semitones are an octave, so the frequency doubles from 22050 to 44100, while the volume
  // halves from 255 to 127, rounded down. The pan rises by 16 a kind, from 8 to 8 + 12 * 16 = 200.
  EXPECT_EQ(TONE[12], tone(DAT_SND_TONE, 44100, 127, 200, 300));
}

TEST_F(Play, UsingUpAKindMovesTheSelectionOnCyclicallyWithItsTone)
{
  // One tile each of kinds 2, 10 and 11. Entering selects 2, the lowest, and the palette click
  // moves to 10, so the search for the next kind has to pass the end of the list.
  use_levels({empty_level({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0})});
  ASSERT_EQ(ps.current_tile, 2);
  click_on(&ps, palette_slot(10));
  ASSERT_EQ(ps.current_tile, 10);
  sounds_played.clear();

  struct {
    int cx;
    int selected_after;
    std::vector<SOUND_EVENT> sounds;
  } steps[] = {
    {3, 11, {TONE[11], click_sound(cell_px(3))}},  // the next kind after 10
    {4, 2, {TONE[2], click_sound(cell_px(4))}},    // past 12, wrapping to 0, on to 2
    {5, -1, {click_sound(cell_px(5))}},            // nothing left: silent
    {6, -1, {}},                                   // no tile: the click does nothing
  };
  for (const auto &s : steps) {
    sounds_played.clear();
    // The tone of the newly selected kind comes before the click sound, because the stock is
    // reduced before the click is heard. The comparison depends on that order.
    click_at(&ps, cell_px(s.cx), cell_py(5));
    EXPECT_EQ(ps.current_tile, s.selected_after) << "placing at column " << s.cx;
    EXPECT_SOUNDS(s.sounds, sounds_played);
  }
  // Columns 3, 4 and 5 show which kind was selected at the time of each click: 10, 11 and then 2.
  // Column 6 was clicked with nothing selected and stays floor.
  EXPECT_EQ(ps.grid[3 + 20 * 5], CELL_BALL_RIGHT);
  EXPECT_EQ(ps.grid[4 + 20 * 5], CELL_BALL_UP);
  EXPECT_EQ(ps.grid[5 + 20 * 5], CELL_BRICK);
  EXPECT_EQ(ps.grid[6 + 20 * 5], CELL_EMPTY);
  for (int k = 0; k < TILE_KINDS; k++) EXPECT_EQ(ps.tile_count[k], 0);
}

TEST_F(Play, ReducingAStockThatLastsKeepsTheSelectionSilently)
{
  use_levels({empty_level({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2})});
  // Two tiles become one, so kind 12 stays selected. The second call empties the stock, and with
  // no other kind to turn to the selection becomes -1.
  reduce_tile_count(&ps);
  EXPECT_EQ(ps.current_tile, 12);
  EXPECT_EQ(ps.tile_count[12], 1);
  EXPECT_TRUE(sounds_played.empty());
  reduce_tile_count(&ps);  // the last one, and no other kind: none selected, nothing heard
  EXPECT_EQ(ps.current_tile, -1);
  EXPECT_TRUE(sounds_played.empty());
}

TEST_F(Play, ExhaustedLastKindWrapsToTheEraser)
{
  // Kind 0, the eraser, has a stock like the others. After kind 12 the search wraps to 0 and finds
  // it at once.
  use_levels({empty_level({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})});
  set_current_tile(&ps, 12);
  sounds_played.clear();
  reduce_tile_count(&ps);
  EXPECT_EQ(ps.current_tile, 0);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{TONE[0]}, sounds_played);
}

// Placing tiles from a stock, down to the lowest count an int holds: a positive stock counts down,
// a negative one never runs out, and none wraps round to a large positive number.
TEST_F(Play, UsingATileNeverOverflowsTheStock)
{
  const struct {
    int stock;
    std::array<int, 3> after;  // the brick count after each of three bricks placed
  } cases[] = {
      {3, {2, 1, 0}},
      {-1, {-2, -3, -4}},
      {INT_MIN + 2, {INT_MIN + 1, INT_MIN, INT_MIN}},
      {INT_MIN, {INT_MIN, INT_MIN, INT_MIN}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stock);
    use_levels({empty_level({0, 0, c.stock, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    ASSERT_EQ(ps.current_tile, CELL_BRICK);
    // Each brick goes to a new column, as an occupied cell would refuse it and leave the stock
    // alone. Starting from INT_MIN + 2 the count reaches INT_MIN with the second brick and must
    // stay there with the third.
    for (int i = 0; i < 3; i++) {
      click_at(&ps, cell_px(2 + i), cell_py(3));
      EXPECT_EQ(ps.grid[2 + i + 20 * 3], CELL_BRICK);
      EXPECT_EQ(ps.tile_count[CELL_BRICK], c.after[i]) << "after brick " << i + 1;
    }
    // Only the stock of 3 ends at 0 and loses its selection. The negative ones never reach 0, so
    // the brick stays selected.
    EXPECT_EQ(ps.current_tile, c.after[2] ? CELL_BRICK : -1);
  }
}

// The loader clamps a count too low for an int to the lowest one; that stock is endless too.
TEST_F(Play, AClampedStockFromTheFileStaysEndless)
{
  std::string text;
  for (const char *row : EMPTY_ROWS) text += std::string(row) + "\n";
  // The wall count is far below the range of an int. All other counts are 0, so the wall is what
  // entering the level selects.
  text += "e0 w-99999999999999999999 b0 s0 k0 m0 r0 p0 h0 l0 r0 u0 d0\n";
  // fmemopen reads straight from the buffer of text, which must not change until the stream is
  // closed.
  FILE *f = fmemopen(&text[0], text.size(), "r");
  ASSERT_NE(f, nullptr);
  int count = 0;
  LEVEL *head = read_levels(f, &count, nullptr);
  fclose(f);
  ASSERT_EQ(count, 1);
  // From here ps points into head, which the test owns and the fixture does not know of. head must
  // therefore outlive the edits below.
  init_play_state(&ps, head, 1);
  ASSERT_EQ(ps.current_tile, CELL_WALL);
  for (int i = 0; i < 4; i++) ASSERT_EQ(edit_cell(&ps, 1 + i, 1), EDIT_DONE);
  EXPECT_EQ(ps.tile_count[CELL_WALL], INT_MIN);
  EXPECT_EQ(ps.current_tile, CELL_WALL);
  unload_levels(head);
  use_levels({LEVEL_ROLLING});  // the fixture frees its own list; ps no longer points into head
}

// ---- Placing and erasing ------------------------------------------------------------------------

TEST_F(Play, PlacingAndErasing)
{
  const int row2 = cell_py(2), row5 = cell_py(5);
  struct {
    const char *what;
    int tile, x, y;
    EDIT_RESULT result;
    int cell;  // at the cell under (x, y) afterwards; -1 for a border cell, left unchecked
    int ball_and_hole_change;
  } cases[] = {
    {"wall on floor", CELL_WALL, cell_px(3), row5, EDIT_DONE, CELL_WALL, 0},
    {"pit on floor", CELL_PIT, cell_px(3), row5, EDIT_DONE, CELL_PIT, 0},
    {"hole on floor", CELL_HOLE, cell_px(3), row5, EDIT_DONE, CELL_HOLE, 1},
    {"ball on floor", CELL_BALL_UP, cell_px(3), row5, EDIT_DONE, CELL_BALL_UP, 1},
    {"wall on a brick", CELL_WALL, cell_px(2), row2, EDIT_OCCUPIED, CELL_BRICK, 0},
    {"brick on a hole", CELL_BRICK, cell_px(8), row2, EDIT_OCCUPIED, CELL_HOLE, 0},
    {"ball on a ball", CELL_BALL_DOWN, cell_px(5), row2, EDIT_OCCUPIED, CELL_BALL_LEFT, 0},
    {"erase a brick", CELL_EMPTY, cell_px(2), row2, EDIT_DONE, CELL_EMPTY, 0},
    {"erase a pit", CELL_EMPTY, cell_px(11), row2, EDIT_DONE, CELL_EMPTY, 0},
    {"erase the level's ball", CELL_EMPTY, cell_px(5), row2, EDIT_DONE, CELL_EMPTY, -1},
    {"erase a hole", CELL_EMPTY, cell_px(8), row2, EDIT_NOTHING_TO_ERASE, CELL_HOLE, 0},
    {"erase floor", CELL_EMPTY, cell_px(3), row5, EDIT_NOTHING_TO_ERASE, CELL_EMPTY, 0},
    {"erase the border", CELL_EMPTY, 10, row5, EDIT_BORDER, CELL_WALL, 0},
    {"no tile", -1, cell_px(3), row5, EDIT_NO_TILE, CELL_EMPTY, 0},
    // The pixel edges of the interior.
    {"x 31: column 0", CELL_BRICK, 31, row5, EDIT_BORDER, CELL_WALL, 0},
    {"x 32: column 1", CELL_BRICK, 32, row5, EDIT_DONE, CELL_BRICK, 0},
    {"x 607: column 18", CELL_BRICK, 607, row5, EDIT_DONE, CELL_BRICK, 0},
    {"x 608: column 19", CELL_BRICK, 608, row5, EDIT_BORDER, CELL_WALL, 0},
    {"y 0: row 0", CELL_BRICK, cell_px(5), 0, EDIT_BORDER, CELL_WALL, 0},
    {"y 39: row 0", CELL_BRICK, cell_px(5), 39, EDIT_BORDER, CELL_WALL, 0},
    {"y 40: row 1", CELL_BRICK, cell_px(5), 40, EDIT_DONE, CELL_BRICK, 0},
    {"y 403: row 13", CELL_BRICK, cell_px(5), 403, EDIT_DONE, CELL_BRICK, 0},
    {"y 404: row 14", CELL_BRICK, cell_px(5), 404, EDIT_BORDER, CELL_WALL, 0},
    {"y 431: row 14", CELL_BRICK, cell_px(5), 431, EDIT_BORDER, CELL_WALL, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    use_levels({LEVEL_EDIT});
    // Set directly, without a tone and without a look at the stock, so that -1 can be tried as
    // well.
    ps.current_tile = c.tile;
    // Cells are 32 by 28 pixels and the board starts at y = 12. y = 403 gives 391 / 28 = 13 and y
    // = 404 gives 392 / 28 = 14. For y = 0 the division rounds -12 / 28 towards zero, so the
    // margin above the board is tried here as row 0.
    const int cx = c.x / 32, cy = (c.y - 12) / 28;
    const bool done = c.result == EDIT_DONE;

    // The shared rule, called as the level tool calls it.
    PLAY_STATE copy = ps;
    // Works on a copy, so the click below starts from the same state and the two results can be
    // compared. A stock of 5 does not run out, so no tone is due and the edit must be silent: the
    // click sound belongs to the click, not to the rule.
    EXPECT_EQ(edit_cell(&copy, cx, cy), c.result);
    EXPECT_TRUE(sounds_played.empty());

    // The same through a click.
    SNAPSHOT before = snapshot(ps);
    click_at(&ps, c.x, c.y);
    EXPECT_EQ(ps.grid[cx + 20 * cy], c.cell);
    EXPECT_EQ(ps.ball_and_hole_count, before.ball_and_hole_count + c.ball_and_hole_change);
    // The running total must match a fresh count after a refused edit as well as after a done one.
    EXPECT_EQ(ps.ball_and_hole_count, count_balls_and_holes(ps.grid));
    if (c.tile >= 0) {
      // done counts as 1 or 0: an edit that was carried out costs one tile, a refused one costs
      // nothing.
      EXPECT_EQ(ps.tile_count[c.tile], 5 - done);
    }
    if (done) {
      EXPECT_SOUNDS(std::vector<SOUND_EVENT>{click_sound(c.x)}, sounds_played);
    } else {
      EXPECT_TRUE(snapshot(ps) == before) << "a refused edit changed the play state";
      EXPECT_TRUE(sounds_played.empty());
    }
    EXPECT_EQ(0, memcmp(copy.grid, ps.grid, BOARD_CELLS));
    EXPECT_EQ(0, memcmp(copy.tile_count, ps.tile_count, sizeof ps.tile_count));
  }
}

TEST_F(Play, APlacedHoleCannotBeErased)
{
  // Three erasers, one hole and one ball. Placing the hole and then the ball empties both stocks
  // and brings the selection round to the eraser.
  use_levels({empty_level({3, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0})});
  set_current_tile(&ps, CELL_HOLE);
  ASSERT_EQ(edit_cell(&ps, 4, 4), EDIT_DONE);
  set_current_tile(&ps, CELL_BALL_LEFT);
  ASSERT_EQ(edit_cell(&ps, 6, 4), EDIT_DONE);
  EXPECT_EQ(ps.ball_and_hole_count, 2);
  ASSERT_EQ(ps.current_tile, 0);  // both stocks gone: on to the eraser
  EXPECT_EQ(edit_cell(&ps, 4, 4), EDIT_NOTHING_TO_ERASE);
  EXPECT_EQ(edit_cell(&ps, 6, 4), EDIT_DONE);  // the placed ball goes
  EXPECT_EQ(ps.ball_and_hole_count, 1);
  // Two erasures were tried, but the refused one on the hole cost nothing: 3 - 1 = 2.
  EXPECT_EQ(ps.tile_count[0], 2);
}

TEST_F(Play, EditCellRefusesASelectionTheEditorCouldNotHave)
{
  use_levels({empty_level({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  SNAPSHOT before = snapshot(ps);
  // Both kinds have a stock of 0. The eraser, kind 0, needs stock like the others, and the refusal
  // comes before any look at what the cell holds.
  for (int tile : {2, 0}) {
    ps.current_tile = tile;  // a kind with no stock
    EXPECT_EQ(edit_cell(&ps, 5, 5), EDIT_NO_STOCK);
  }
  // These lie outside 0 to 12, so they must be refused before they are used as an index into
  // tile_count.
  for (int tile : {13, -2, 1000}) {
    ps.current_tile = tile;
    EXPECT_EQ(edit_cell(&ps, 5, 5), EDIT_NO_TILE);
  }
  // Puts the selection back first, so the comparison shows that the refusals changed nothing else.
  ps.current_tile = before.current_tile;
  EXPECT_TRUE(snapshot(ps) == before);
}

TEST_F(Play, StartNeedsABallOrAHoleOnTheEditedBoard)
{
  use_levels({empty_level({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0})});
  ASSERT_EQ(ps.ball_and_hole_count, 0);
  click_on(&ps, RUN_BUTTON);
  EXPECT_EQ(ps.game, nullptr);
  EXPECT_TRUE(sounds_played.empty());

  click_on(&ps, palette_slot(10));
  // Uses the only ball, after which the selection wraps to the eraser. That is what makes the same
  // click remove the ball again next time.
  click_at(&ps, cell_px(7), cell_py(7));
  EXPECT_EQ(ps.ball_and_hole_count, 1);
  click_at(&ps, cell_px(7), cell_py(7));  // and erased again
  EXPECT_EQ(ps.ball_and_hole_count, 0);
  sounds_played.clear();
  click_on(&ps, RUN_BUTTON);
  EXPECT_EQ(ps.game, nullptr);
  EXPECT_TRUE(sounds_played.empty());

  use_levels({empty_level({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0})});
  click_at(&ps, cell_px(7), cell_py(7));
  ASSERT_EQ(ps.ball_and_hole_count, 1);
  sounds_played.clear();
  // One tick only. The board has a hole and no ball, so the release tick of click_on would judge
  // the run as failed before it could be seen as running.
  press(mid_x(RUN_BUTTON), mid_y(RUN_BUTTON));
  ASSERT_NE(ps.game, nullptr);
  EXPECT_EQ(state_of(ps), RUNNING);
  EXPECT_EQ(ps.game->n_holes, 1);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{START_SOUND}, sounds_played);
}

// ---- Click regions by state ---------------------------------------------------------------------

TEST_F(Play, ClickRegionsByState)
{
  run_in_loop([&] {
    const int BOARD_X = cell_px(3), BOARD_Y = cell_py(4);  // the brick of the level
    struct {
      const char *what;
      int x, y;
      STATE state;
      int level, max_level;  // entered before the state is made
      STATE after;
      int level_after;
      std::vector<SOUND_EVENT> sounds;
      int result;
      bool unchanged;
    } cases[] = {
      {"board: erase", BOARD_X, BOARD_Y, EDITING, 2, 2, EDITING, 2, {TONE[1], click_sound(BOARD_X)}, 0, false},
      {"board: running", BOARD_X, BOARD_Y, RUNNING, 2, 2, RUNNING, 2, {}, 0, true},
      {"board: failed, again", BOARD_X, BOARD_Y, FAILED, 2, 2, EDITING, 2, {click_sound(BOARD_X)}, 0, false},
      {"board: solved, next", BOARD_X, BOARD_Y, SOLVED, 2, 2, EDITING, 3, {click_sound(BOARD_X)}, 0, false},
      {"board: solved again, next", BOARD_X, BOARD_Y, SOLVED, 1, 3, EDITING, 2, {click_sound(BOARD_X)}, 0, false},
      {"board: credits", BOARD_X, BOARD_Y, CREDITS, 3, 3, CREDITS, 3, {}, 0, true},
      {"palette: select", 100, 450, EDITING, 2, 2, EDITING, 2, {TONE[2]}, 0, false},
      {"palette: running", 100, 450, RUNNING, 2, 2, RUNNING, 2, {}, 0, true},
      {"palette: failed, again", 100, 450, FAILED, 2, 2, EDITING, 2, {click_sound(100)}, 0, false},
      {"palette: solved, next", 100, 450, SOLVED, 2, 2, EDITING, 3, {click_sound(100)}, 0, false},
      {"palette: credits", 100, 450, CREDITS, 3, 3, CREDITS, 3, {}, 0, true},
      {"start", 560, 440, EDITING, 2, 2, RUNNING, 2, {START_SOUND}, 0, false},
      {"speed: running", 560, 440, RUNNING, 2, 2, RUNNING, 2, {click_sound(560)}, 0, false},
      {"speed: failed", 560, 440, FAILED, 2, 2, FAILED, 2, {click_sound(560)}, 0, false},
      {"speed: solved", 560, 440, SOLVED, 2, 2, SOLVED, 2, {click_sound(560)}, 0, false},
      {"speed: credits", 560, 440, CREDITS, 3, 3, CREDITS, 3, {click_sound(560)}, 0, false},
      {"upper right: reset", 620, 440, EDITING, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"upper right: stop running", 620, 440, RUNNING, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"upper right: stop failed", 620, 440, FAILED, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"upper right: replay solved", 620, 440, SOLVED, 2, 2, SOLVED, 2, {START_SOUND}, 0, false},
      {"upper right: replay credits", 620, 440, CREDITS, 3, 3, CREDITS, 3, {START_SOUND}, 0, false},
      {"lower right: reset", 620, 455, EDITING, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"lower right: stop running", 620, 455, RUNNING, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"lower right: stop failed", 620, 455, FAILED, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"lower right: edit solved", 620, 455, SOLVED, 2, 2, EDITING, 2, {click_sound(620)}, 0, false},
      {"lower right: edit credits", 620, 455, CREDITS, 3, 3, EDITING, 3, {click_sound(620)}, 0, false},
      {"previous: editing", 530, 470, EDITING, 2, 2, EDITING, 1, {click_sound(530)}, 0, false},
      {"previous: running", 530, 470, RUNNING, 2, 2, EDITING, 1, {click_sound(530)}, 0, false},
      {"previous: failed", 530, 470, FAILED, 2, 2, EDITING, 1, {click_sound(530)}, 0, false},
      {"previous: solved", 530, 470, SOLVED, 2, 2, EDITING, 1, {click_sound(530)}, 0, false},
      {"previous: credits", 530, 470, CREDITS, 3, 3, EDITING, 2, {click_sound(530)}, 0, false},
      {"previous: first level", 530, 470, EDITING, 1, 3, EDITING, 1, {}, 0, true},
      {"previous: first level, running", 530, 470, RUNNING, 1, 3, RUNNING, 1, {}, 0, true},
      {"level number: editing", 560, 470, EDITING, 2, 3, EDITING, 2, {}, 0, true},
      {"level number: running", 560, 470, RUNNING, 2, 3, RUNNING, 2, {}, 0, true},
      {"level number: failed", 560, 470, FAILED, 2, 3, FAILED, 2, {}, 0, true},
      {"level number: solved", 560, 470, SOLVED, 2, 3, SOLVED, 2, {}, 0, true},
      {"level number: credits", 560, 470, CREDITS, 3, 3, CREDITS, 3, {}, 0, true},
      {"next: locked", 590, 470, EDITING, 2, 2, EDITING, 2, {}, 0, true},
      {"next: locked, running", 590, 470, RUNNING, 2, 2, RUNNING, 2, {}, 0, true},
      {"next: locked, failed", 590, 470, FAILED, 2, 2, FAILED, 2, {}, 0, true},
      {"next: unlocked", 590, 470, EDITING, 1, 3, EDITING, 2, {click_sound(590)}, 0, false},
      {"next: unlocked, running", 590, 470, RUNNING, 1, 2, EDITING, 2, {click_sound(590)}, 0, false},
      {"next: just unlocked", 590, 470, SOLVED, 2, 2, EDITING, 3, {click_sound(590)}, 0, false},
      {"next: after the last", 590, 470, CREDITS, 3, 3, CREDITS, 3, {}, 0, true},
      {"quit: editing", 620, 470, EDITING, 2, 2, EDITING, 2, {click_sound(620)}, 1, true},
      {"quit: running", 620, 470, RUNNING, 2, 2, RUNNING, 2, {click_sound(620)}, 1, true},
      {"quit: credits", 620, 470, CREDITS, 3, 3, CREDITS, 3, {click_sound(620)}, 1, true},
    };
    // Each row enters a level, brings it into a state, presses once and compares the outcome with
    // the table. max_level is the value before make_state: solving level 2 with max 2 unlocks
    // level 3, so "next: just unlocked" moves on while "next: locked" does not.
    for (const auto &c : cases) {
      SCOPED_TRACE(c.what);
      use_levels({LEVEL_ROLLING, LEVEL_ROLLING, LEVEL_ROLLING});
      enter(c.level, c.max_level);
      if (c.state == EDITING) {
        set_current_tile(&ps, CELL_BALL_DOWN);  // an edit, so that a reset shows
        ASSERT_EQ(edit_cell(&ps, 9, 9), EDIT_DONE);
        // The board erase case needs the eraser. Its stock is 1, so that click uses it up and the
        // selection goes to kind 1, which is the TONE[1] in the table.
        ps.current_tile = 0;
      }
      make_state(c.state);
      if (HasFatalFailure()) return;
      const int phase = ps.game ? ps.game->phase : 0;
      // Taken after make_state, so the unlocking and the flags of that tick are not mistaken for
      // effects of the press.
      SNAPSHOT before = snapshot(ps);
      script.reads = 0;

      EXPECT_EQ(press(c.x, c.y), c.result);
      EXPECT_EQ(script.reads, 1) << "the mouse is read once a tick";

      // The names make a failure readable, and the std::string makes this compare the text and not
      // two pointers.
      EXPECT_EQ(STATE_NAME[state_of(ps)], std::string(STATE_NAME[c.after]));
      EXPECT_EQ(ps.level_number, c.level_after);
      EXPECT_EQ(ps.level, &list->levels[c.level_after - 1]);
      EXPECT_SOUNDS(c.sounds, interface_sounds());
      if (c.unchanged) {
        EXPECT_TRUE(snapshot(ps) == before);
      }
      if (c.after == EDITING && c.state != EDITING) {
        // Every way back to editing brings the level back as loaded.
        EXPECT_EQ(0, memcmp(ps.grid, ps.level->grid, BOARD_CELLS));
        EXPECT_EQ(ps.flags, 0);
      }
      // What is left are the clicks that change something but keep the run: replay and speed.
      // Their rows all list a sound, so sounds[0] exists, and it tells the two apart.
      if (c.state != EDITING && c.after == c.state && !c.unchanged) {
        if (c.sounds[0] == START_SOUND) {  // a replay: a new board from the edited grid
          // The new board is made after the step of this tick, so it has not moved yet. The
          // outcome and the speed stay as they were.
          EXPECT_EQ(ps.game->phase, 0);
          EXPECT_EQ(ps.flags, before.flags);
        } else {  // speed
          // The same board goes on and was stepped once in this tick; the phase runs from 0 to 15.
          // Only PLAY_FAST is added to the flags.
          EXPECT_EQ(ps.game->phase, (phase + 1) % 16);
          EXPECT_EQ(ps.flags, before.flags | PLAY_FAST);
          EXPECT_EQ(speeds_set, std::vector<int>{SPEED_FAST});
        }
      }
      // A tick that quits returns before it stores the buttons, so the old 0 is still there. Any
      // other tick stores the press.
      EXPECT_EQ(ps.prev_mouse_b, c.result ? 0 : 1);
    }
  });
}

TEST_F(Play, RegionEdges)
{
  // Editing level 2 of 3 with level 3 unlocked; every kind in stock.
  struct {
    int x, y;
    const char *action;
  } cases[] = {
    {0, 432, "tone 0"},      {39, 479, "tone 0"},      {40, 432, "tone 1"},
    {519, 479, "tone 12"},   {480, 455, "tone 12"},    {520, 432, "start"},
    {599, 463, "start"},     {600, 432, "reset"},      {639, 463, "reset"},
    {520, 464, "previous"},  {543, 479, "previous"},   {544, 464, "nothing"},
    {575, 479, "nothing"},   {576, 464, "next"},       {599, 479, "next"},
    {600, 464, "quit"},      {639, 479, "quit"},       {cell_px(3), 431, "nothing"},
    {640, 440, "nothing"},   {-1, 440, "nothing"},     {300, 480, "nothing"},
    {300, -1, "nothing"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    use_levels({LEVEL_ROLLING, LEVEL_ROLLING, LEVEL_ROLLING});
    enter(2, 3);
    // The level has one eraser. With two, the erasure below leaves kind 0 selected, and no tone or
    // change of selection gets in the way of the click under test.
    ps.tile_count[0]++;  // the eraser stays in stock after one use
    ASSERT_EQ(edit_cell(&ps, 3, 4), EDIT_DONE);  // erase the brick, so that a reset shows
    sounds_played.clear();
    SNAPSHOT before = snapshot(ps);
    int result = press(c.x, c.y);

    std::string action = "nothing";
    std::vector<SOUND_EVENT> s = sounds_played;
    // Finds out what the click did from its effects, and the order matters. Going to another level
    // also brings the brick back, so the level number is looked at before the brick; otherwise
    // "previous" and "next" would pass for a reset.
    if (result == 1) {
      action = "quit";
    } else if (ps.level_number == 1) {
      action = "previous";
    } else if (ps.level_number == 3) {
      action = "next";
    } else if (ps.game) {
      action = "start";
    } else if (ps.grid[3 + 20 * 4] == CELL_BRICK) {
      action = "reset";
    } else if (s.size() == 1 && s[0].tone) {
      // The palette slots are 40 pixels wide, so x = 39 still picks kind 0, x = 40 picks kind 1
      // and x = 480 picks kind 12.
      action = "tone " + std::to_string(ps.current_tile);
      EXPECT_EQ(s[0], TONE[ps.current_tile]);
    }
    EXPECT_EQ(action, c.action);
    if (action == "nothing") {
      EXPECT_TRUE(snapshot(ps) == before);
      EXPECT_TRUE(s.empty());
    }
  }
}

TEST_F(Play, ReplayAndBackToEditingSplitTheUpperRightButtonAtY447)
{
  for (int y : {432, 447, 448, 463}) {
    SCOPED_TRACE(y);
    use_levels({LEVEL_ROLLING, LEVEL_ROLLING});
    make_state(SOLVED);
    if (HasFatalFailure()) return;
    press(620, y);
    // Both halves are 16 pixels high. 432 to 447 replay and keep the run solved, while 448 to 463
    // go back to editing.
    EXPECT_EQ(state_of(ps), y <= 447 ? SOLVED : EDITING);
  }
}

// ---- Button handling ----------------------------------------------------------------------------

TEST_F(Play, AButtonHeldWhenPlayBeginsIsNoClick)
{
  use_levels({LEVEL_ROLLING});
  // use_levels cleared prev_mouse_b, so play is begun again here to get back the starting value
  // that counts all buttons as held.
  init_play_state(&ps, list->first(), list->count());
  script = {100, 450, 1, {}, 0};  // held over the palette from the start
  run_ticks(&ps, 3);
  EXPECT_EQ(ps.current_tile, 0);
  EXPECT_TRUE(sounds_played.empty());
  // A click is any button bit that is down now and was not down before. Going from 1 to 3 adds bit
  // 2, and x = 100 lies in palette slot 2.
  script.b = 3;  // a second button while the first is held: a click
  run_ticks(&ps, 1);
  EXPECT_EQ(ps.current_tile, 2);
  EXPECT_EQ(sounds_played.size(), 1u);
  script.b = 0;
  run_ticks(&ps, 1);
  script.b = 4;  // any button clicks
  script.x = 60;
  run_ticks(&ps, 1);
  EXPECT_EQ(ps.current_tile, 1);
}

TEST_F(Play, DraggingWithTheButtonDownChangesOnlyTheCellPressed)
{
  use_levels({empty_level({0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  script = {cell_px(2), cell_py(3), 1, {}, 0};
  run_ticks(&ps, 1);
  // The button stays down over columns 3 to 7, so no bit is new and nothing may be placed there.
  for (int cx = 3; cx < 8; cx++) {
    script.x = cell_px(cx);
    run_ticks(&ps, 1);
  }
  int walls = 0;
  // Looks at the inside only, since the border is wall already.
  for (int y = 1; y < 14; y++)
    for (int x = 1; x < 19; x++) walls += ps.grid[x + 20 * y] == CELL_WALL;
  EXPECT_EQ(walls, 1);
  EXPECT_EQ(ps.grid[2 + 20 * 3], CELL_WALL);
  EXPECT_EQ(ps.tile_count[1], 8);
}

// ---- Judging a run ------------------------------------------------------------------------------

TEST_F(Play, SolvedBeatsFailedInTheSameTick)
{
  use_levels({LEVEL_ROLLING, LEVEL_ROLLING});
  start_board(false, false);  // no hole left and no ball either
  // Both conditions hold from the first tick. The two further ticks show that the outcome is not
  // judged again: no failure is added later and the sound comes once.
  run_ticks(&ps, 3);
  EXPECT_EQ(ps.flags, PLAY_SOLVED);
  EXPECT_EQ(ps.max_level, 2);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{SOLVED_SOUND}, interface_sounds());
}

TEST_F(Play, FailedSoundsOncePerRunAndSolvedIsStillTested)
{
  use_levels({LEVEL_ROLLING, LEVEL_ROLLING});
  start_board(false, true);
  // A hole without a ball fails on the first tick, and the other 19 must not repeat the sound.
  run_ticks(&ps, 20);
  EXPECT_EQ(state_of(ps), FAILED);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{FAILED_SOUND}, interface_sounds());

  sounds_played.clear();
  ps.game->n_holes = 0;  // the hole test goes on after a failure
  run_ticks(&ps, 1);
  EXPECT_EQ(state_of(ps), SOLVED);
  // The earlier failure stays in the flags, so code that asks for the outcome must look at
  // PLAY_SOLVED first, as state_of does.
  EXPECT_EQ(ps.flags, PLAY_SOLVED | PLAY_FAILED);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{SOLVED_SOUND}, interface_sounds());

  // The next run may fail again, with its sound.
  click_on(&ps, EDIT_BUTTON);
  sounds_played.clear();
  // The edit button has freed the old board and cleared the flags, so this one can take its place
  // and be judged from the start.
  start_board(false, true);
  run_ticks(&ps, 2);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{FAILED_SOUND}, interface_sounds());
}

TEST_F(Play, SolvingUnlocksTheNextLevelOnlyTheFirstTime)
{
  struct {
    int level, max_level, max_after;
    bool credits;
  } cases[] = {
    {1, 1, 2, false},
    {2, 2, 3, false},
    {1, 3, 3, false},  // an earlier level solved again
    {2, 3, 3, false},
    {3, 3, 3, true},   // the last level
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", max " + std::to_string(c.max_level));
    use_levels({LEVEL_ROLLING, LEVEL_ROLLING, LEVEL_ROLLING});
    enter(c.level, c.max_level);
    // A value the game would not reach in these few ticks, so it shows whether the scroll was
    // touched. Only solving the last level sets it to 0 and lets it run, one step a tick.
    ps.credits_scroll = 1234;
    start_board(true, false);
    run_ticks(&ps, 1);
    EXPECT_EQ(ps.max_level, c.max_after);
    EXPECT_EQ(ps.flags, PLAY_SOLVED | (c.credits ? PLAY_CREDITS : 0));
    EXPECT_EQ(ps.credits_scroll, c.credits ? 0 : 1234);
    EXPECT_SOUNDS(std::vector<SOUND_EVENT>{SOLVED_SOUND}, interface_sounds());
    run_ticks(&ps, 5);
    EXPECT_EQ(ps.max_level, c.max_after);
    EXPECT_EQ(ps.credits_scroll, c.credits ? 5 : 1234);
  }
}

TEST_F(Play, CreditsScrollWrapsAndGoesOnThroughAReplay)
{
  use_levels({LEVEL_ROLLING, LEVEL_ROLLING});
  enter(2, 2);
  make_state(CREDITS);
  EXPECT_EQ(ps.credits_scroll, 0);
  run_ticks(&ps, 2);
  EXPECT_EQ(ps.credits_scroll, 2);
  // Set just before the end to see the wrap without thousands of ticks: the scroll runs from 0 to
  // 3583 and then starts again at 0.
  ps.credits_scroll = 3582;
  run_ticks(&ps, 1);
  EXPECT_EQ(ps.credits_scroll, 3583);
  run_ticks(&ps, 1);
  EXPECT_EQ(ps.credits_scroll, 0);

  ps.credits_scroll = 100;
  sounds_played.clear();
  press(mid_x(REPLAY_BUTTON), mid_y(REPLAY_BUTTON));
  run_ticks(&ps, 40);
  EXPECT_EQ(state_of(ps), CREDITS);
  // The tick of the press counts as well: 100 + 1 + 40 = 141. The run is still marked as solved,
  // so the replay does not start the scroll again.
  EXPECT_EQ(ps.credits_scroll, 141);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{START_SOUND}, interface_sounds());  // no second solve
}

// ---- Speed --------------------------------------------------------------------------------------

TEST_F(Play, SpeedStaysThroughAReplayAndReturnsToNormalOnLeaving)
{
  run_in_loop([&] {
    use_levels({LEVEL_ROLLING, LEVEL_ROLLING});
    make_state(SOLVED);
    // Once a board exists, the run button switches the speed instead of starting a run, even after
    // the outcome is known.
    click_on(&ps, RUN_BUTTON);
    EXPECT_EQ(speeds_set, std::vector<int>{SPEED_FAST});
    EXPECT_TRUE(ps.flags & PLAY_FAST);

    click_on(&ps, REPLAY_BUTTON);
    EXPECT_TRUE(ps.flags & PLAY_FAST);
    // Still one entry: the replay keeps the fast rate and does not set it a second time.
    EXPECT_EQ(speeds_set, std::vector<int>{SPEED_FAST});

    click_on(&ps, RUN_BUTTON);  // off again, and on
    click_on(&ps, RUN_BUTTON);
    EXPECT_EQ(speeds_set, std::vector<int>({SPEED_FAST, SPEED_NORMAL, SPEED_FAST}));

    speeds_set.clear();
    click_on(&ps, EDIT_BUTTON);
    EXPECT_EQ(ps.flags, 0);
    EXPECT_EQ(speeds_set, std::vector<int>{SPEED_NORMAL});

    // A level change from a fast run also restores the rate.
    click_on(&ps, RUN_BUTTON);  // start
    click_on(&ps, RUN_BUTTON);  // fast
    ASSERT_EQ(state_of(ps), RUNNING);
    speeds_set.clear();
    // Level 2 is open because make_state solved level 1 above, and going back to editing did not
    // take that away.
    click_on(&ps, NEXT_BUTTON);
    EXPECT_EQ(ps.level_number, 2);
    EXPECT_EQ(ps.flags, 0);
    EXPECT_EQ(speeds_set, std::vector<int>{SPEED_NORMAL});
  });
}

// ---- Keyboard and quitting ----------------------------------------------------------------------

TEST_F(Play, EscQuitsAndLeavesTheKeysAfterIt)
{
  // A key holds its scancode in the high byte and its character in the low byte. Esc is recognised
  // by the scancode alone, so it also quits with a character of 0.
  const int ESC = KEY_SCANCODE_ESC << 8 | 27;
  const int A = 30 << 8 | 'a';
  const int SEMICOLON = 40 << 8 | KEY_SCANCODE_ESC;  // 59 in the character byte is no Esc
  struct {
    std::deque<int> keys;
    int result;
    std::deque<int> left;
  } cases[] = {
    {{}, 0, {}},
    {{A, SEMICOLON, A}, 0, {}},
    {{ESC}, 1, {}},
    {{KEY_SCANCODE_ESC << 8}, 1, {}},
    {{A, SEMICOLON, ESC, A, ESC}, 1, {A, ESC}},
  };
  for (const auto &c : cases) {
    use_levels({LEVEL_ROLLING});
    script.keys = c.keys;
    EXPECT_EQ(update_the_game(&ps), c.result);
    // Keys are taken in order until Esc, which is taken too. What follows it stays in the queue,
    // as {A, ESC} in the last case; without an Esc the queue is emptied.
    EXPECT_EQ(script.keys, c.left);
  }
}

TEST_F(Play, QuitButtonEndsTheTickAtOnce)
{
  use_levels({LEVEL_ROLLING});
  make_state(RUNNING);
  // A value that the tick would overwrite with 3 if it ran to its end. Button 1 is still new
  // against it, so the press counts as a click.
  ps.prev_mouse_b = 2;
  script = {620, 470, 3, {30 << 8 | 'a'}, 0};
  int phase = ps.game->phase;
  EXPECT_EQ(update_the_game(&ps), 1);
  EXPECT_EQ(ps.game->phase, (phase + 1) % 16);  // the board was still stepped
  EXPECT_EQ(ps.prev_mouse_b, 2);
  // The key is still waiting: the click ends the tick before the keyboard is read.
  EXPECT_EQ(script.keys.size(), 1u);
  EXPECT_SOUNDS(std::vector<SOUND_EVENT>{click_sound(620)}, interface_sounds());
}

}  // namespace
