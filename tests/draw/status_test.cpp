// Frame tests: the status bar in each state, dimmed buttons, the palette, the pointer and the credits.
#include "draw_fixture.h"
#include "layout.h"
#include "play.h"
#include "desktop_frame.h"
#include "timeloop.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

class DrawFrame : public testing::Test {
protected:
  void SetUp() override
  {
    // Every object gets a colour of its own that the half-brightness level changes, and no
    // dimmed colour is another object's plain one.
    std::set<int> plains, dims;
    // Kept clear: the palette roles 0..12, the background 55 and the extra test art from 230.
    auto reserved = [](int c) { return c <= 12 || c == 55 || c >= 230; };
    for (int c = 13; c < 230 && dimmable_.size() < 30; c++) {
      int d = light_table.data[128][c];
      if (d == c || reserved(c) || reserved(d) || dims.count(c) || plains.count(d)) continue;
      dimmable_.push_back(c);
      plains.insert(c);
      dims.insert(d);
    }
    ASSERT_GE(dimmable_.size(), 25u);

    sprite(DAT_FLOOR, 32, 28);
    for (int id : {DAT_WALL, DAT_BRICK}) sprite(id, 32, 28);
    for (int id : {DAT_DEFLECT_UP_RIGHT, DAT_DEFLECT_DOWN_RIGHT, DAT_RAMP, DAT_PIT, DAT_HOLE}) sprite(id, 32, 28);
    for (int id : {DAT_BUTTON_START, DAT_BUTTON_FAST, DAT_BUTTON_NORMAL}) sprite(id, 80, 32);
    sprite(DAT_BUTTON_RESET, 40, 32);
    for (int id : {DAT_BUTTON_REPLAY, DAT_BUTTON_EDIT, DAT_BUTTON_QUIT}) sprite(id, 40, 16);
    for (int id : {DAT_BUTTON_PREV, DAT_BUTTON_NEXT}) sprite(id, 24, 16);
    for (int id : {DAT_STATUS_RUNNING, DAT_STATUS_SOLVED, DAT_STATUS_FAILED}) sprite(id, 60, 48);
    sprite(DAT_CREDITS_FRAME, 200, 48);
    sprite(DAT_POINTER, 4, 4);

    first_.next = &second_;
    second_.prev = &first_;
    ps_.level = &first_;
    ps_.n_levels = 2;
    ps_.level_number = 1;
    ps_.max_level = 2;
    ps_.current_tile = -1;
    ps_.ball_and_hole_count = 2;
    for (int &n : ps_.tile_count) n = 1;
    ps_.pointer_x = 300;
    ps_.pointer_y = 200;
    logic_time = 0;
    game_ = create_game(ps_.grid);
    ASSERT_NE(game_, nullptr);
    clear_to_color(buffer, 55);
  }
  void TearDown() override
  {
    destroy_game(game_);
  }

  int sprite(int id, int w, int h)
  {
    int c = dimmable_.at(colour_.size());
    colour_[id] = c;
    art_.set(id, w, h, c);
    return c;
  }
  int plain(int id) { return colour_.at(id); }
  int dimmed(int id) { return light_table.data[128][colour_.at(id)]; }
  int at(int x, int y) { return getpixel(buffer, x, y); }
  void editing() { ps_.game = nullptr; }
  void running(int flags)
  {
    ps_.game = game_;
    ps_.flags = flags;
  }

  TestArt art_;
  std::vector<int> dimmable_;
  std::map<int, int> colour_;
  LEVEL first_ = {}, second_ = {};
  PLAY_STATE ps_ = {};
  GAME *game_ = nullptr;
};

// Which object shows at the top-left pixel of each status-bar place, in each state.
TEST_F(DrawFrame, EachStateShowsItsButtonsAndPicture)
{
  constexpr int NONE = -1;
  struct CASE {
    const char *name;
    bool board;
    int flags;
    int at_0_432, at_520_432, at_600_432, at_600_448;
  } cases[] = {
    {"editing", false, 0, NONE, DAT_BUTTON_START, DAT_BUTTON_RESET, DAT_BUTTON_RESET},
    {"running", true, 0, DAT_STATUS_RUNNING, DAT_BUTTON_NORMAL, DAT_BUTTON_RESET, DAT_BUTTON_RESET},
    {"running fast", true, PLAY_FAST, DAT_STATUS_RUNNING, DAT_BUTTON_FAST, DAT_BUTTON_RESET, DAT_BUTTON_RESET},
    {"failed", true, PLAY_FAILED, DAT_STATUS_FAILED, DAT_BUTTON_NORMAL, DAT_BUTTON_RESET, DAT_BUTTON_RESET},
    {"solved", true, PLAY_SOLVED, DAT_STATUS_SOLVED, DAT_BUTTON_NORMAL, DAT_BUTTON_REPLAY, DAT_BUTTON_EDIT},
    {"solved wins over failed", true, PLAY_SOLVED | PLAY_FAILED | PLAY_FAST, DAT_STATUS_SOLVED, DAT_BUTTON_FAST,
     DAT_BUTTON_REPLAY, DAT_BUTTON_EDIT},
    {"credits", true, PLAY_SOLVED | PLAY_CREDITS, DAT_CREDITS_FRAME, DAT_BUTTON_NORMAL, DAT_BUTTON_REPLAY,
     DAT_BUTTON_EDIT},
  };
  for (const CASE &k : cases) {
    SCOPED_TRACE(k.name);
    if (k.board)
      running(k.flags);
    else
      editing();
    draw_the_game(&ps_);
    if (k.at_0_432 != NONE) {
      EXPECT_EQ(at(1, 433), plain(k.at_0_432));
    }
    EXPECT_EQ(at(521, 433), plain(k.at_520_432));
    EXPECT_EQ(at(601, 433), plain(k.at_600_432));
    EXPECT_EQ(at(601, 449), plain(k.at_600_448));
    EXPECT_EQ(at(601, 465), plain(DAT_BUTTON_QUIT));
    // The palette shows only while editing; the reset button never together with replay.
    EXPECT_EQ(find_colour(buffer, plain(DAT_WALL), 0, 432, 519, 479).empty(), k.board);
    if (k.flags & PLAY_SOLVED) {
      EXPECT_TRUE(find_colour(buffer, plain(DAT_BUTTON_RESET)).empty());
    }
    EXPECT_EQ(find_colour(buffer, plain(DAT_CREDITS_FRAME)).empty(), !(k.flags & PLAY_CREDITS));
  }
}

TEST_F(DrawFrame, LevelButtonsDimAtTheEndsOfTheReachableLevels)
{
  struct CASE { bool has_prev; int number, max; bool prev_dim, next_dim; } cases[] = {
    {false, 1, 1, true, true},
    {false, 1, 3, true, false},
    {true, 2, 2, false, true},
    {true, 2, 5, false, false},
    {true, 7, 7, false, true},
  };
  for (bool board : {false, true})
    for (const CASE &k : cases) {
      SCOPED_TRACE(testing::Message() << "level " << k.number << " of " << k.max << (board ? " running" : " editing"));
      if (board) running(0); else editing();
      ps_.level = k.has_prev ? &second_ : &first_;
      ps_.level_number = k.number;
      ps_.max_level = k.max;
      draw_the_game(&ps_);
      EXPECT_EQ(at(521, 465), k.prev_dim ? dimmed(DAT_BUTTON_PREV) : plain(DAT_BUTTON_PREV));
      EXPECT_EQ(at(577, 465), k.next_dim ? dimmed(DAT_BUTTON_NEXT) : plain(DAT_BUTTON_NEXT));
      EXPECT_EQ(at(601, 465), plain(DAT_BUTTON_QUIT));
    }
}

TEST_F(DrawFrame, LevelNumberEndsJustLeftOfTheNextButton)
{
  for (int n : {1, 9, 10, 123}) {
    ps_.level_number = n;
    ps_.max_level = 200;
    draw_the_game(&ps_);
    BOX b = find_colour(buffer, COLOR_NUMBER, 540, 464, 575, 479);
    ASSERT_FALSE(b.empty());
    EXPECT_LE(b.x1, 571);
    EXPECT_GE(b.y0, 468);
    EXPECT_LE(b.y1, 475);
    EXPECT_GE(b.x0, 572 - 8 * static_cast<int>(std::to_string(n).size()));
  }
}

TEST_F(DrawFrame, StartButtonDimsWithoutBallsOrHoles)
{
  for (int count : {0, 1, 5}) {
    ps_.ball_and_hole_count = count;
    draw_the_game(&ps_);
    EXPECT_EQ(at(521, 433), count ? plain(DAT_BUTTON_START) : dimmed(DAT_BUTTON_START)) << count;
    EXPECT_EQ(at(601, 433), plain(DAT_BUTTON_RESET));
  }
}

TEST_F(DrawFrame, PaletteIconsAndCountsShowTheStock)
{
  const int stock[TILE_KINDS] = {0, 3, 0, 1, 12, 0, 2, 1, 0, 4, 0, 1, 99};
  std::copy(stock, stock + TILE_KINDS, ps_.tile_count);
  ps_.current_tile = 1;
  draw_the_game(&ps_);
  const int icon[TILE_KINDS] = {DAT_FLOOR, DAT_WALL, DAT_BRICK, DAT_DEFLECT_UP_RIGHT, DAT_DEFLECT_DOWN_RIGHT,
                                DAT_FLOOR, DAT_RAMP, DAT_PIT, DAT_HOLE, DAT_FLOOR, DAT_FLOOR, DAT_FLOOR, DAT_FLOOR};
  for (int i = 0; i < TILE_KINDS; i++) {
    SCOPED_TRACE(i);
    int x = 40 * i;
    // Walls and bricks stand at the cell origin (y 430), the flat tiles 12 px lower.
    int y = (i == 1 || i == 2) ? 431 : 443;
    EXPECT_EQ(at(x + 5, y), stock[i] ? plain(icon[i]) : dimmed(icon[i]));
    int shown = stock[i] ? COLOR_NUMBER : COLOR_EXHAUSTED, other = stock[i] ? COLOR_EXHAUSTED : COLOR_NUMBER;
    BOX b = find_colour(buffer, shown, x, 470, x + 39, 479);
    ASSERT_FALSE(b.empty());
    EXPECT_LE(b.x1, x + 35);
    EXPECT_GE(b.y0, 472);
    EXPECT_TRUE(find_colour(buffer, other, x, 470, x + 39, 479).empty());
  }
}

TEST_F(DrawFrame, SelectedButtonPulses)
{
  struct CASE { int t, colour; } cases[] = {
    {0, 4},  {3, 4},  {4, 5},  {28, 11}, {31, 11}, {32, 12}, {35, 12},
    {36, 11}, {60, 5}, {63, 5}, {64, 4}, {100, 11}, {1000000, 4},
  };
  ps_.current_tile = 4;
  for (const CASE &k : cases) {
    logic_time = k.t;
    draw_the_game(&ps_);
    EXPECT_EQ(at(160, 432), k.colour) << k.t;
    EXPECT_EQ(at(199, 479), k.colour) << k.t;
    EXPECT_EQ(at(200, 432), COLOR_BACKGROUND);
    EXPECT_EQ(at(159, 479), COLOR_BACKGROUND);
  }
  ps_.current_tile = -1;
  draw_the_game(&ps_);
  for (int c = COLOR_PULSE; c <= COLOR_PULSE + 8; c++)
    EXPECT_EQ(count_colour(buffer, c, 0, 432, 519, 479), 0);
}

TEST_F(DrawFrame, BallButtonsRollAndTheirArrowsBobLeftToRight)
{
  for (int i = 0; i < 4; i++) art_.set(DAT_ARROW_LEFT + i, 8, 4, 240 + i);
  for (int t = 0; t < 40; t++) {
    logic_time = t;
    draw_the_game(&ps_);
    for (int kind = CELL_BALL_LEFT; kind <= CELL_BALL_DOWN; kind++) {
      BOX a = find_colour(buffer, 240 + kind - CELL_BALL_LEFT, 40 * kind, 420, 40 * kind + 39, 440);
      ASSERT_FALSE(a.empty()) << kind;
      EXPECT_EQ(a.x0, 40 * kind + 8);
      static const int bob[16] = {-4, -4, -4, -4, -4, -3, -3, -3, -2, -2, -2, -2, -2, -3, -3, -3};
      EXPECT_EQ(a.y0, 430 + bob[((t >> 1) - kind) & 15]) << "kind " << kind << " tick " << t;
    }
  }
}

// The eraser's icon is an eraser lying on the floor, not a blast: no explosion frame shows in its
// box at any tick, the icon stands still, and it covers part of the floor, not all of it.
TEST_F(DrawFrame, EraserIconIsAStillEraserNotABlast)
{
  for (int i = 0; i < DAT_EXPLOSION_FRAMES; i++) art_.set(DAT_EXPLOSION + i, 32, 30, 230 + i);
  ps_.current_tile = 3;
  std::vector<int> first;
  for (int t : {0, 2, 5, 9, 12, 15, 16, 29}) {
    logic_time = t;
    draw_the_game(&ps_);
    std::vector<int> box;
    int floor = 0, other = 0;
    for (int y = 430; y < 458; y++)
      for (int x = 4; x < 36; x++) {
        int c = getpixel(buffer, x, y);
        box.push_back(c);
        EXPECT_FALSE(c >= 230 && c < 230 + DAT_EXPLOSION_FRAMES) << "an explosion frame at tick " << t;
        (c == plain(DAT_FLOOR) ? floor : other)++;
      }
    EXPECT_GT(other, 60) << "no eraser drawn at tick " << t;
    EXPECT_GT(floor, 200) << "the eraser hides the floor at tick " << t;
    if (first.empty()) first = box;
    EXPECT_EQ(box, first) << "the icon moves at tick " << t;
  }
}

TEST_F(DrawFrame, SelectedTileFollowsThePointerOnlyWhileEditingOverTheBoard)
{
  struct CASE { bool board; int y, tile; bool follows; } cases[] = {
    {false, 200, CELL_WALL, true},
    {false, 431, CELL_WALL, true},
    {false, 432, CELL_WALL, false},
    {false, 470, CELL_WALL, false},
    {false, 0, -1, false},
    {true, 200, CELL_WALL, false},
    {false, 100, CELL_BRICK, true},
  };
  for (const CASE &k : cases) {
    SCOPED_TRACE(testing::Message() << "y " << k.y << " tile " << k.tile << (k.board ? " running" : " editing"));
    if (k.board) running(0); else editing();
    ps_.current_tile = k.tile;
    ps_.pointer_x = 300;
    ps_.pointer_y = k.y;
    clear_to_color(buffer, 55);
    draw_the_game(&ps_);
    EXPECT_EQ(at(300, k.y), plain(DAT_POINTER));
    EXPECT_EQ(at(303, k.y + 3), plain(DAT_POINTER));
    int id = k.tile == CELL_BRICK ? DAT_BRICK : DAT_WALL;
    if (k.follows) {
      EXPECT_EQ(at(308, k.y + 8), dimmed(id));
      EXPECT_EQ(at(339, std::min(k.y + 35, 479)), dimmed(id));
    } else {
      EXPECT_TRUE(find_colour(buffer, dimmed(id), 280, 0, 360, 479).empty());
    }
  }
}

TEST_F(DrawFrame, FrameIsCopiedToTheScreen)
{
  ps_.current_tile = 2;
  clear_to_color(screen, 99);
  draw_the_game(&ps_);
  for (int y = 0; y < 480; y++)
    ASSERT_EQ(std::memcmp(screen->line[y], buffer->line[y], 640), 0) << "row " << y;
}

// --- credits ----------------------------------------------------------------------------------

class DrawCredits : public DrawFrame {
protected:
  // Where the credit lines showed: the box of colour-2 pixels over the whole frame.
  BOX text_at(int scroll)
  {
    running(PLAY_SOLVED | PLAY_CREDITS);
    ps_.credits_scroll = scroll;
    draw_the_game(&ps_);
    return find_colour(buffer, COLOR_CREDITS);
  }
};

TEST_F(DrawCredits, FirstLineRisesIntoTheBar)
{
  // Line 0 is empty; line 1 enters at scroll >> 3 = 11 and is whole at 19.
  for (int s = 0; s < 88; s += 4) EXPECT_TRUE(text_at(s).empty()) << s;
  BOX b = text_at(19 * 8);
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.y0, 471);
  EXPECT_LE(b.y1, 478);
  EXPECT_NEAR((b.x0 + b.x1) / 2.0, (200 + 520) / 2, 8);  // centred between the frame and the speed button
  EXPECT_FALSE(text_at(8 * 16).empty());
  // The built-in font's capitals and ascenders reach the top row of the cell, so the line's
  // first row shows at exactly 11.
  b = text_at(88);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.y0, 479);
  EXPECT_TRUE(text_at(87).empty());
}

TEST_F(DrawCredits, LastLineLeavesTheBarAndNothingFollows)
{
  // Line 38 is whole in the bar's top rows at scroll >> 3 = 428 and gone at 436.
  BOX b = text_at(428 * 8);
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.y0, 432);
  EXPECT_LE(b.y1, 439);  // no 40th line below it
  // Its descenders reach the cell's bottom row, the last to leave, at 435.
  b = text_at(435 * 8 + 7);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.y0, 432);
  EXPECT_EQ(b.y1, 432);
  for (int s = 436 * 8; s < CREDITS_PERIOD; s += 8) EXPECT_TRUE(text_at(s).empty()) << s;
  EXPECT_TRUE(text_at(CREDITS_PERIOD - 1).empty());
}

TEST_F(DrawCredits, TextStaysInsideTheBarAndRightOfTheFrame)
{
  for (int s = 100; s < 3500; s += 97) {
    BOX b = text_at(s);
    if (b.empty()) continue;
    EXPECT_GE(b.y0, 432) << s;
    EXPECT_GE(b.x0, 200) << s;
    EXPECT_LT(b.x1, 520) << s;
    EXPECT_EQ(at(1, 433), plain(DAT_CREDITS_FRAME));
  }
  int x1, y1, x2, y2;
  get_clip_rect(buffer, &x1, &y1, &x2, &y2);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(y2, 479);
}

TEST_F(DrawCredits, EmptyLinesKeepTheirSlots)
{
  // Between line 1 and line 3 the empty line 2 leaves a 10 px gap: at scroll >> 3 = 40, line 1
  // is at y 450, line 2 (empty) at 460 and line 3 at 470.
  BOX b = text_at(40 * 8);
  ASSERT_FALSE(b.empty());
  EXPECT_TRUE(find_colour(buffer, COLOR_CREDITS, 0, 458, 639, 469).empty());
  EXPECT_FALSE(find_colour(buffer, COLOR_CREDITS, 0, 450, 639, 457).empty());
  EXPECT_FALSE(find_colour(buffer, COLOR_CREDITS, 0, 470, 639, 477).empty());
}

// Each line in turn in a slot of its own at y 452 (its neighbours at 442 and 462): the twelve
// empty lines leave it blank, the fixed lines show exactly their words, the others some text;
// the web address line is blank too, as the game has no web site.
TEST_F(DrawCredits, EveryLineInItsPlace)
{
  const char *const ANY = nullptr;
  static const char *const lines[39] = {
    "", "Thank you for playing", "", "Orvane", "", ANY, ANY, ANY, "", "",
    "", ANY, ANY, ANY, ANY, ANY, ANY, ANY, "", "This game uses",
    "", "Allegro", ANY, "", "DUMB", ANY, "", ANY, ANY, "",
    "and", "", "UNTIL NEXT TIME!", "", ANY, "See readme.txt for", "contact details", "and instructions on",
    "designing your own levels!"};
  BITMAP *expected = create_bitmap(640, 480);
  for (int i = 0; i < 39; i++) {
    SCOPED_TRACE("line " + std::to_string(i));
    text_at((480 + 10 * i - 452) * 8);
    if (!lines[i]) {
      EXPECT_FALSE(find_colour(buffer, COLOR_CREDITS, 0, 452, 639, 459).empty());
      continue;
    }
    clear_to_color(expected, COLOR_BACKGROUND);
    textout_centre_ex(expected, font, lines[i], (200 + 520) >> 1, 452, COLOR_CREDITS, -1);
    int differ = 0;
    for (int y = 452; y < 460; y++)
      for (int x = 0; x < 640; x++)
        if ((getpixel(buffer, x, y) == COLOR_CREDITS) != (getpixel(expected, x, y) == COLOR_CREDITS)) differ++;
    EXPECT_EQ(differ, 0);
  }
  destroy_bitmap(expected);
}

// With the real artwork: every line fits between the credits frame and the speed button.
TEST(DrawCreditsArt, LinesNeverSpillOntoTheFrameOrTheButtons)
{
  LEVEL level = {};
  PLAY_STATE ps = {};
  ps.level = &level;
  ps.level_number = ps.max_level = 1;
  unsigned char grid[BOARD_CELLS] = {};
  GAME *game = create_game(grid);
  ASSERT_NE(game, nullptr);
  ps.game = game;
  BITMAP *plain = create_bitmap(640, 480);
  ps.pointer_x = 300;
  ps.pointer_y = 100;
  logic_time = 0;
  BITMAP *frame = static_cast<BITMAP *>(dat[DAT_CREDITS_FRAME].dat);
  const int w = frame->w;
  ps.flags = PLAY_SOLVED;
  draw_the_game(&ps);
  blit(buffer, plain, 0, 0, 0, 0, 640, 480);
  ps.flags = PLAY_SOLVED | PLAY_CREDITS;
  for (int s = 0; s < CREDITS_PERIOD; s += 8) {
    ps.credits_scroll = s;
    draw_the_game(&ps);
    for (int y = 432; y < 480; y++) {
      for (int x = 520; x < 640; x++) ASSERT_EQ(getpixel(buffer, x, y), getpixel(plain, x, y)) << s;
      for (int x = 0; x < w; x++) {
        int f = getpixel(frame, x, y - 432);  // -1 below a frame shorter than the bar
        ASSERT_EQ(getpixel(buffer, x, y), f > 0 ? f : COLOR_BACKGROUND) << s;
      }
    }
  }
  // Somewhere in the pass the text does show, in its own colour.
  ps.credits_scroll = 8 * 200;
  draw_the_game(&ps);
  EXPECT_GT(count_colour(buffer, COLOR_CREDITS, w, 432, 519, 479), 0);
  destroy_bitmap(plain);
  destroy_game(game);
}

}  // namespace

namespace {

// With the real artwork: each button's picture covers exactly the place that takes its clicks, and
// the run's state and the credits frame stay within the palette's strip.
TEST(DrawButtonsArt, PicturesCoverTheirClickPlaces)
{
  const struct {
    int id;
    RECT place;
  } buttons[] = {
    {DAT_BUTTON_START, RUN_BUTTON},     {DAT_BUTTON_NORMAL, RUN_BUTTON}, {DAT_BUTTON_FAST, RUN_BUTTON},
    {DAT_BUTTON_RESET, RESET_BUTTON},   {DAT_BUTTON_REPLAY, REPLAY_BUTTON}, {DAT_BUTTON_EDIT, EDIT_BUTTON},
    {DAT_BUTTON_PREV, PREV_BUTTON},     {DAT_BUTTON_NEXT, NEXT_BUTTON},  {DAT_BUTTON_QUIT, QUIT_BUTTON},
  };
  for (const auto &b : buttons) {
    const BITMAP *p = static_cast<BITMAP *>(dat[b.id].dat);
    EXPECT_EQ(p->w, b.place.w) << b.id;
    EXPECT_EQ(p->h, b.place.h) << b.id;
  }
  for (int id : {DAT_STATUS_RUNNING, DAT_STATUS_SOLVED, DAT_STATUS_FAILED, DAT_CREDITS_FRAME}) {
    const BITMAP *p = static_cast<BITMAP *>(dat[id].dat);
    EXPECT_LE(p->w, PALETTE_STRIP.w) << id;
    EXPECT_LE(p->h, PALETTE_STRIP.h) << id;
  }
}

}  // namespace
