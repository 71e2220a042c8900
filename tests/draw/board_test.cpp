// Board renderer tests: placements, animation frames, painter's order, airborne balls and their sort.
#include "draw_fixture.h"
#include "layout.h"

#include <algorithm>
#include <array>

namespace {

// Marker colours. A test replaces a picture with a plain rectangle in one of these, so that
// getpixel and find_colour can tell from the colour alone which picture ended up on top at a given
// place.
constexpr int BALL = 100, FLOOR = 101, WALL = 102, ARROW = 103, HOLE = 104, EXPLO = 105;
int BG;  // a background that the shadow visibly darkens, chosen from the palette

// dy of a ball rolling down and up, phases 0..15.
constexpr std::array<int, 16> DY_DOWN = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 18, 19, 21, 23, 25, 26};
// Not simply DY_DOWN negated. A cell is 28 pixels high and crossed in 16 phases, 1.75 pixels each,
// with halves rounded towards positive: phase 2 is 3.5, which gives 4 going down but -3 going up.
constexpr std::array<int, 16> DY_UP = {0, -2, -3, -5, -7, -9, -10, -12, -14, -16, -17, -19, -21, -23, -24, -26};

// Height of an airborne ball over the two cycles of its jump, t = 0..31.
constexpr std::array<int, 32> JUMP_LIFT = {0,   -4,  -8,  -11, -14, -17, -20, -22, -24, -26, -28,
                                           -29, -30, -31, -32, -32, -32, -32, -32, -31, -30, -29,
                                           -28, -26, -24, -22, -20, -17, -14, -11, -8,  -4};

// Indexed by (clock / 2 - column - row) & 15, so a full bob takes 32 ticks. BOMB_FRAME follows the
// same curve, each entry 41 higher, but is stepped every 4 ticks.
constexpr std::array<int, 16> ARROW_BOB = {-4, -4, -4, -4, -4, -3, -3, -3, -2, -2, -2, -2, -2, -3, -3, -3};
constexpr std::array<int, 16> BOMB_FRAME = {37, 37, 37, 37, 37, 38, 38, 38, 39, 39, 39, 39, 39, 38, 38, 38};

// One loop covers both sets, which relies on the horizontal frames directly following the vertical
// ones in the object numbers (4..19, then 20..35).
void all_ball_frames(TestArt &art, int w, int h, int colour)
{
  for (int id = DAT_BALL_VERTICAL; id < DAT_BALL_HORIZONTAL + DAT_BALL_FRAMES; id++) art.set(id, w, h, colour);
}

// Gives each test a cleared buffer and a null global colour map. Tests that sweep phases or codes
// clear the buffer again themselves, since find_colour would otherwise also pick up what the
// previous pass left.
class DrawBoard : public testing::Test {
protected:
  void SetUp() override
  {
    BG = shaded_background();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // negative colour as its background.
    ASSERT_GE(BG, 0);
    clear_to_color(buffer, BG);
    color_map = nullptr;
  }
  TestArt art;
  TestGame tg;
};

// --- where a ball goes ------------------------------------------------------------------------

TEST_F(DrawBoard, BallOffsetsFollowThePhase)
{
  all_ball_frames(art, 24, 24, BALL);
  // Sideways balls move 2 pixels per phase, 32 over a whole cell. A null dy means no vertical
  // movement, and the held codes must stay put at every phase even though the phase runs on.
  struct CASE { int code, dx_per_phase; const std::array<int, 16> *dy; } cases[] = {
    {CELL_BALL_LEFT, -2, nullptr}, {CELL_BALL_RIGHT, 2, nullptr},
    {CELL_BALL_UP, 0, &DY_UP},     {CELL_BALL_DOWN, 0, &DY_DOWN},
    {CELL_BALL_LEFT_HELD, 0, nullptr}, {CELL_BALL_DOWN_HELD, 0, nullptr},
  };
  for (const CASE &k : cases)
    for (int p = 0; p < 16; p++) {
      SCOPED_TRACE(testing::Message() << "code " << k.code << " phase " << p);
      clear_to_color(buffer, BG);
      tg.put(5, 6, k.code);
      tg.game.phase = static_cast<unsigned char>(p);
      // The clock of 1234 has nothing to do with the phase, so a position that followed the clock
      // instead of the phase would fail here.
      draw_level(on_buffer(), &tg.game, tg.game.top, 1234);
      BOX b = find_colour(buffer, BALL);
      int dy = k.dy ? (*k.dy)[p] : 0;
      // The 24-pixel ball has a margin of 4 on either side of its 32-pixel cell. Going left at
      // phase 15 it starts at 160 + 4 - 30 = 134. Box edges are inclusive, hence a difference of
      // 23 for a width of 24.
      EXPECT_EQ(b.x0, 5 * 32 + 4 + k.dx_per_phase * p);
      EXPECT_EQ(b.y0, 6 * 28 + 8 + dy);
      EXPECT_EQ(b.x1 - b.x0, 23);
    }
}

TEST_F(DrawBoard, ShadowLiesUnderTheBallAndDarkens)
{
  // The shadow's pixel values are light levels, not colours: each one picks a row of light_table,
  // and the pixel already in the buffer picks the entry in that row.
  art.set(DAT_SHADOW, 24, 24, 100);
  for (int p : {0, 7, 15}) {
    SCOPED_TRACE(p);
    clear_to_color(buffer, BG);
    // After the code come column, row, the x and y the cell is drawn at, the phase, the clock and
    // the lift. Phase moves the ball, clock picks its frame, and a negative lift raises it.
    draw_ball_or_explosion(on_buffer(), false, DRAW_BALL_DOWN, CELL_BALL_DOWN, 5, 6, 160, 168, p, 0, -20);
    BOX s = find_colour(buffer, light_table.data[100][BG]);
    EXPECT_EQ(s.x0, 164);
    EXPECT_EQ(s.y0, 168 + DY_DOWN[p] + 15);  // the lift does not move the shadow
    EXPECT_EQ(s.y1 - s.y0, 23);
  }
  // Colour 0 in the shadow is a light level too, not transparency.
  art.set(DAT_SHADOW, 24, 24, 0);
  clear_to_color(buffer, BG);
  draw_ball_or_explosion(on_buffer(), false, DRAW_BALL_SIDEWAYS, CELL_BALL_RIGHT, 5, 6, 160, 168, 0, 0, 0);
  // The shadow spans 164..187 across and 183..206 down at phase 0, so this pixel lies inside it.
  // Drawing that skipped colour 0 would leave the plain background here.
  EXPECT_EQ(getpixel(buffer, 170, 190), light_table.data[0][BG]);
}

TEST_F(DrawBoard, ShadowLeavesTheCallersColourMapInPlace)
{
  // A copy with the same contents at another address. Comparing pointers then catches code that
  // leaves color_map aimed at light_table itself, which a comparison of contents would miss.
  COLOR_MAP other;
  std::memcpy(&other, &light_table, sizeof other);
  for (COLOR_MAP *before : {static_cast<COLOR_MAP *>(nullptr), &other}) {
    color_map = before;
    draw_ball_or_explosion(on_buffer(), false, DRAW_BALL_SIDEWAYS, CELL_BALL_LEFT, 5, 6, 160, 168, 3, 0, 0);
    EXPECT_EQ(color_map, before);
  }
}

TEST_F(DrawBoard, RollingFramesRunForwardsRightAndDownBackwardsLeftAndUp)
{
  // Each frame gets its own colour, 110..125 for vertical and 130..145 for horizontal, so a single
  // pixel identifies the frame that was drawn.
  for (int i = 0; i < DAT_BALL_FRAMES; i++) {
    art.set(DAT_BALL_VERTICAL + i, 24, 24, 110 + i);
    art.set(DAT_BALL_HORIZONTAL + i, 24, 24, 130 + i);
  }
  // The frame column holds object numbers. Forward rolling adds clock % 16 to the first frame:
  // right at clock 17 is 20 + 1 = 21. Backward rolling adds (16 - clock % 16) % 16: left at clock
  // 18 is 20 + 14 = 34, up at clock 5 is 4 + 11 = 15. Held balls show frame 4 whatever the clock
  // and whatever their direction.
  struct CASE { int code, clock, frame; } cases[] = {
    {CELL_BALL_RIGHT, 0, 20}, {CELL_BALL_RIGHT, 1, 21}, {CELL_BALL_RIGHT, 15, 35}, {CELL_BALL_RIGHT, 17, 21},
    {CELL_BALL_LEFT, 0, 20},  {CELL_BALL_LEFT, 1, 35},  {CELL_BALL_LEFT, 15, 21},  {CELL_BALL_LEFT, 18, 34},
    {CELL_BALL_DOWN, 0, 4},   {CELL_BALL_DOWN, 5, 9},   {CELL_BALL_DOWN, 31, 19},
    {CELL_BALL_UP, 0, 4},     {CELL_BALL_UP, 1, 19},    {CELL_BALL_UP, 5, 15},
    {CELL_BALL_LEFT_HELD, 7, 4}, {CELL_BALL_RIGHT_HELD, 7, 4}, {CELL_BALL_UP_HELD, 7, 4}, {CELL_BALL_DOWN_HELD, 7, 4},
  };
  for (const CASE &k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << k.code << " clock " << k.clock);
    clear_to_color(buffer, BG);
    // All three ball flags are passed because the cases mix directions. The phase stays 0 while
    // the clock varies, so the ball stands still and the sampled pixel is inside it in every case.
    draw_ball_or_explosion(on_buffer(), false, DRAW_BALL_SIDEWAYS | DRAW_BALL_UP | DRAW_BALL_DOWN, k.code, 5, 6, 160, 168, 0,
                           k.clock, 0);
    int colour = getpixel(buffer, 170, 180);
    // Turns an object number into its marker colour: frame 9 becomes 110 + 9 - 4 = 115, frame 35
    // becomes 130 + 35 - 20 = 145.
    int expected = k.frame < DAT_BALL_HORIZONTAL ? 110 + k.frame - DAT_BALL_VERTICAL : 130 + k.frame - DAT_BALL_HORIZONTAL;
    EXPECT_EQ(colour, expected);
  }
}

// Tries every possible cell code against every single flag. Exactly one flag may make an occupant
// appear, and codes without an occupant must draw nothing under any of them.
TEST_F(DrawBoard, EachOccupantNeedsItsOwnFlag)
{
  all_ball_frames(art, 24, 24, BALL);
  for (int id = DAT_EXPLOSION; id < DAT_EXPLOSION + DAT_EXPLOSION_FRAMES; id++) art.set(id, 32, 30, EXPLO);
  const int flags[] = {DRAW_EXPLOSIONS, DRAW_BALL_SIDEWAYS, DRAW_BALL_UP, DRAW_BALL_DOWN, DRAW_ARROWS};
  for (int code = 0; code < 256; code++) {
    // Zero matches none of the flags, so it stands for a code that must draw nothing. DRAW_ARROWS
    // is never the needed flag either: on its own it must leave the buffer untouched, as an arrow
    // comes only along with its ball.
    int needs = 0;
    // Codes 13 to 16 are the held balls. All four go with the sideways flag, including those held
    // up or down, because none of them crosses into another row.
    if (code == CELL_BALL_LEFT || code == CELL_BALL_RIGHT || (code >= 13 && code <= 16)) needs = DRAW_BALL_SIDEWAYS;
    if (code == CELL_BALL_UP) needs = DRAW_BALL_UP;
    if (code == CELL_BALL_DOWN) needs = DRAW_BALL_DOWN;
    if (code >= 18 && code <= 25) needs = DRAW_EXPLOSIONS;
    for (int f : flags) {
      clear_to_color(buffer, BG);
      draw_ball_or_explosion(on_buffer(), false, f, static_cast<unsigned char>(code), 5, 6, 160, 168, 4, 9, 0);
      // The rectangle 140..220 by 130..230 has inclusive edges and so holds 81 * 101 pixels. A
      // single pixel that is not background counts as drawn.
      bool drawn = count_colour(buffer, BG, 140, 130, 220, 230) != 81 * 101;
      EXPECT_EQ(drawn, f == needs) << "code " << code << " flag " << f;
    }
  }
}

TEST_F(DrawBoard, ExplosionFramesStartAtTheirOwnPhase)
{
  for (int i = 0; i < DAT_EXPLOSION_FRAMES; i++) art.set(DAT_EXPLOSION + i, 32, 30, 150 + i);
  // Each of the four variants runs 4 ticks behind the one before, so the frame depends on (clock -
  // 4 * variant) & 15. Variant 3 at clock 1 is at step 6, the same frame as variant 0 at clock 4.
  // The detonating codes follow the same timing.
  struct CASE { int code, clock, object; } cases[] = {
    {CELL_EXPLOSION, 0, 51},      {CELL_EXPLOSION, 2, 52},      {CELL_EXPLOSION, 4, 53},  {CELL_EXPLOSION, 7, 54},
    {CELL_EXPLOSION, 10, 55},     {CELL_EXPLOSION, 15, 56},     {CELL_EXPLOSION, 16, 51},
    {CELL_EXPLOSION + 1, 4, 51},  {CELL_EXPLOSION + 1, 0, 55},  {CELL_EXPLOSION + 2, 8, 51},
    {CELL_EXPLOSION + 3, 12, 51}, {CELL_EXPLOSION + 3, 1, 53},
    {CELL_DETONATING, 0, 51},     {CELL_DETONATING + 1, 4, 51}, {CELL_DETONATING + 2, 15, 54},
    {CELL_DETONATING + 3, 12, 51}, {CELL_DETONATING + 3, 3, 54},
  };
  for (const CASE &k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << k.code << " clock " << k.clock);
    clear_to_color(buffer, BG);
    // Phase 9 and lift -10 are passed on purpose: if either affected an explosion, the box checked
    // below would be shifted.
    draw_ball_or_explosion(on_buffer(), false, DRAW_EXPLOSIONS, static_cast<unsigned char>(k.code), 5, 6, 160, 168, 9, k.clock, -10);
    BOX b = find_colour(buffer, 150 + k.object - DAT_EXPLOSION);
    EXPECT_EQ(b.x0, 160);
    EXPECT_EQ(b.y0, 168 + 2);  // no phase offset, no lift, no shadow
  }
}

// --- the ground -------------------------------------------------------------------------------

// Each code's ground, at the size of its real picture: whatever the picture's height (walls and
// bricks stand up out of their cell), it rests on the bottom of its cell and fills the cell's width.
TEST_F(DrawBoard, EveryGroundRestsOnItsCell)
{
  // Cells with a ball, an explosion or a bomb are expected to get plain floor as their ground, and
  // so is 200, which stands for codes that have no picture of their own.
  struct CASE { int code, object; } cases[] = {
    {CELL_WALL, DAT_WALL},
    {CELL_BRICK, DAT_BRICK},
    {CELL_DEFLECT_UP_RIGHT, DAT_DEFLECT_UP_RIGHT},
    {CELL_DEFLECT_DOWN_RIGHT, DAT_DEFLECT_DOWN_RIGHT},
    {CELL_BOMB, DAT_FLOOR},
    {CELL_RAMP, DAT_RAMP},
    {CELL_PIT, DAT_PIT},
    {CELL_HOLE, DAT_HOLE},
    {CELL_HOLE_FILLED, DAT_HOLE_FILLED},
    {CELL_EMPTY, DAT_FLOOR},
    {CELL_BALL_UP, DAT_FLOOR},
    {CELL_EXPLOSION, DAT_FLOOR},
    {CELL_DETONATING + 3, DAT_FLOOR},
    {200, DAT_FLOOR},
  };
  const int c = 5, r = 6;
  for (const CASE &k : cases) {
    SCOPED_TRACE(k.code);
    const BITMAP *real = art.before(k.object);
    TestArt own;
    own.set(k.object, real->w, real->h, 120);
    clear_to_color(buffer, BG);
    // The y passed in lies TILE_RISE above the cell, leaving room for pictures that stand up out
    // of it. draw_tile itself has to bring lower pictures down to the cell's bottom edge.
    draw_tile(on_buffer(), false, static_cast<unsigned char>(k.code), c, r, cell_x(c), cell_y(r) - TILE_RISE, 0);
    BOX b = find_colour(buffer, 120);
    EXPECT_EQ(b.x0, cell_x(c));
    EXPECT_EQ(b.x1, cell_x(c) + CELL_W - 1);
    EXPECT_EQ(b.y1, cell_y(r) + CELL_H - 1);
    // A picture lower than its cell could rest on the bottom edge and still leave a strip at the
    // top uncovered.
    EXPECT_GE(real->h, CELL_H);
  }
}

TEST_F(DrawBoard, BombFramesSwellAndShrinkEveryFourTicks)
{
  for (int i = 0; i < DAT_BOMB_FRAMES; i++) art.set(DAT_BOMB + i, 32, 8, 140 + i);
  // 128 ticks are two full pulses of 16 steps at 4 ticks each, so the wrap back to the first step
  // is covered too.
  for (int t = 0; t < 128; t++) {
    clear_to_color(buffer, BG);
    draw_tile(on_buffer(), false, CELL_BOMB, 0, 0, 160, 168, t);
    // At column 0 and row 0 the wave has no delay. Tick 20 is step 5, object 38, colour 140 + 38 -
    // 37 = 141. This pixel and the background one above it fix the picture's top at exactly 6
    // above y.
    EXPECT_EQ(getpixel(buffer, 161, 168 - 6), 140 + BOMB_FRAME[(t / 4) % 16] - DAT_BOMB) << "tick " << t;
    EXPECT_EQ(getpixel(buffer, 161, 168 - 7), BG);
  }
}

// Column plus row sets the delay: cells with an equal sum pulse together, and a sum greater by one
// is a step, or 4 ticks, behind. At small t the step is negative for these cells, so the wrap
// below zero is exercised as well.
TEST_F(DrawBoard, BombsPulseInADiagonalWave)
{
  for (int i = 0; i < DAT_BOMB_FRAMES; i++) art.set(DAT_BOMB + i, 4, 4, 140 + i);
  auto frame_at = [](int c, int r, int t) {
    clear_to_color(buffer, BG);
    draw_tile(on_buffer(), false, CELL_BOMB, c, r, 32 * c, 28 * r, t);
    return getpixel(buffer, 32 * c, 28 * r - 6);
  };
  // Both equalities would also hold for a bomb that never changed its frame, so the test has to
  // see at least one change.
  int changes = 0;
  for (int t = 0; t < 200; t++) {
    int a = frame_at(3, 5, t);
    EXPECT_EQ(a, frame_at(4, 4, t)) << "same diagonal, tick " << t;
    EXPECT_EQ(frame_at(4, 5, t + 4), a) << "one step behind, tick " << t;
    if (t > 0 && a != frame_at(3, 5, t - 1)) changes++;
  }
  EXPECT_GT(changes, 0);
}

TEST_F(DrawBoard, UnderLayerShowsBeneathBallsAndExplosionsDuringARun)
{
  art.set(DAT_HOLE, 32, 28, HOLE);
  art.set(DAT_FLOOR, 32, 28, FLOOR);
  // The fourth argument of put is the under layer, the ground kept for a cell while a ball or an
  // explosion occupies it.
  tg.put(5, 6, CELL_BALL_RIGHT, CELL_HOLE);
  tg.put(7, 6, CELL_EXPLOSION + 2, CELL_HOLE);
  tg.put(9, 6, CELL_DETONATING, CELL_EMPTY);
  tg.put(11, 6, CELL_HOLE, CELL_WALL);  // under is stale here and must not be read
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  // One pixel in from the cell's left edge, outside the 24-pixel ball that starts at 4, so the
  // ground shows here.
  EXPECT_EQ(getpixel(buffer, 5 * 32 + 1, 6 * 28 + 13), HOLE);
  EXPECT_EQ(getpixel(buffer, 7 * 32 + 1, 6 * 28 + 13), HOLE);
  EXPECT_EQ(getpixel(buffer, 9 * 32 + 1, 6 * 28 + 13), FLOOR);
  EXPECT_EQ(getpixel(buffer, 11 * 32 + 1, 6 * 28 + 13), HOLE);
}

// --- editing ----------------------------------------------------------------------------------

TEST_F(DrawBoard, WhileEditingBallsRestOnFloorRollInPlaceAndCarryArrows)
{
  for (int i = 0; i < DAT_BALL_FRAMES; i++) art.set(DAT_BALL_HORIZONTAL + i, 24, 24, 130 + i);
  art.set(DAT_FLOOR, 32, 28, FLOOR);
  art.set(DAT_HOLE_FILLED, 32, 28, HOLE);
  art.set(DAT_ARROW_LEFT, 24, 4, ARROW);
  unsigned char grid[BOARD_CELLS] = {};
  // The grid is stored row by row, 20 cells to a row, so column 5 of row 6 is index 125.
  grid[5 + 20 * 6] = CELL_BALL_LEFT;
  grid[8 + 20 * 6] = CELL_HOLE_FILLED;
  for (int t : {0, 1, 37}) {
    SCOPED_TRACE(t);
    clear_to_color(buffer, BG);
    // A null game means editing. There is no phase and no under layer to read, so balls stay in
    // their cells, stand on plain floor, and get their arrows.
    draw_level(on_buffer(), nullptr, grid, t);
    EXPECT_EQ(getpixel(buffer, 5 * 32 + 1, 6 * 28 + 13), FLOOR);  // floor beside the ball
    // At tick 37 the ball is at step 5, and backwards that is frame (16 - 5) & 15 = 11, colour
    // 141. The mask turns the 16 of tick 0 back into frame 0.
    EXPECT_EQ(getpixel(buffer, 5 * 32 + 10, 6 * 28 + 20), 130 + ((16 - t % 16) & 15));  // rolls backwards in place
    BOX a = find_colour(buffer, ARROW);
    EXPECT_EQ(a.x0, 5 * 32 + 4);
    // Masking with & 15 also wraps negative steps, where % would give a negative index: at tick 0
    // the step is -11, which becomes 5 and a bob of -3.
    EXPECT_EQ(a.y0, 6 * 28 + ARROW_BOB[((t >> 1) - 5 - 6) & 15]);
    EXPECT_EQ(getpixel(buffer, 8 * 32 + 1, 6 * 28 + 13), HOLE);
  }
}

TEST_F(DrawBoard, ArrowsPointTheBallsWayAndBobInADiagonalWave)
{
  for (int i = 0; i < 4; i++) art.set(DAT_ARROW_LEFT + i, 8, 4, 160 + i);
  // The loop relies on eight consecutive codes, four moving and then four held, both in the order
  // of the arrow pictures. That is why the remainder by 4 gives the arrow.
  for (int code = CELL_BALL_LEFT; code <= CELL_BALL_DOWN_HELD; code++) {
    clear_to_color(buffer, BG);
    draw_ball_or_explosion(on_buffer(), false, 31, static_cast<unsigned char>(code), 0, 0, 160, 168, 0, 0, 0);
    EXPECT_FALSE(find_colour(buffer, 160 + (code - CELL_BALL_LEFT) % 4).empty()) << "code " << code;
  }
  auto arrow_y = [](int c, int r, int k) {
    clear_to_color(buffer, BG);
    draw_ball_or_explosion(on_buffer(), false, DRAW_BALL_SIDEWAYS | DRAW_ARROWS, CELL_BALL_RIGHT_HELD, c, r, 160, 168, 0, k, 0);
    // Colour 161 is the second arrow picture, the one for right. Subtracting 168, the y passed in,
    // leaves just the bob.
    return find_colour(buffer, 161, 150, 150, 200, 180).y0 - 168;
  };
  for (int k = 0; k < 64; k++) {
    EXPECT_EQ(arrow_y(0, 0, k), ARROW_BOB[(k / 2) % 16]) << "clock " << k;
    EXPECT_EQ(arrow_y(3, 5, k), arrow_y(4, 4, k));
    // One diagonal further on is one step behind, and an arrow's step lasts 2 ticks, where a
    // bomb's lasts 4.
    EXPECT_EQ(arrow_y(4, 5, k + 2), arrow_y(3, 5, k));
  }
  // The arrow rides with the ball and its lift.
  clear_to_color(buffer, BG);
  draw_ball_or_explosion(on_buffer(), false, DRAW_BALL_DOWN | DRAW_ARROWS, CELL_BALL_DOWN, 0, 0, 160, 168, 9, 0, -7);
  // Phase offset, lift and bob add up: 168 + 16 - 7 - 4 = 173.
  EXPECT_EQ(find_colour(buffer, 163).y0, 168 + DY_DOWN[9] - 7 - 4);
  EXPECT_EQ(find_colour(buffer, 163).x0, 164);
}

TEST_F(DrawBoard, ARunningBoardDrawsNoArrows)
{
  for (int i = 0; i < 4; i++) art.set(DAT_ARROW_LEFT + i, 8, 4, ARROW);
  tg.put(5, 6, CELL_BALL_LEFT);
  tg.put(7, 6, CELL_BALL_DOWN_HELD);
  tg.fly(9, 6, CELL_BALL_UP, 1);
  // Phase 0 and a phase in mid-move are both tried, with a moving, a held and an airborne ball on
  // the board.
  for (int p : {0, 5}) {
    tg.game.phase = static_cast<unsigned char>(p);
    draw_level(on_buffer(), &tg.game, tg.game.top, 0);
    EXPECT_TRUE(find_colour(buffer, ARROW).empty());
  }
}

// --- painter's order --------------------------------------------------------------------------

TEST_F(DrawBoard, ABallGoingDownJoinsTheRowBelowOnceItMoves)
{
  // A tall ball in row 5 reaches over the floors of rows 6 and 7.
  all_ball_frames(art, 24, 60, BALL);
  art.set(DAT_FLOOR, 32, 28, FLOOR);
  tg.put(5, 5, CELL_BALL_DOWN);
  // Ten pixels into the cell, well inside the ball's 164..187, so all samples are taken in the
  // same column.
  const int x = 5 * 32 + 10;
  for (int p = 0; p < 16; p++) {
    SCOPED_TRACE(p);
    tg.game.phase = static_cast<unsigned char>(p);
    draw_level(on_buffer(), &tg.game, tg.game.top, 0);
    // Row 6's floor: over the ball at phase 0, under it while it moves.
    EXPECT_EQ(getpixel(buffer, x, 6 * 28 + 20), p == 0 ? FLOOR : BALL);
    // Row 7's floor is drawn after the ball either way.
    EXPECT_EQ(getpixel(buffer, x, 7 * 28 + 13), FLOOR);
  }
}

TEST_F(DrawBoard, RaisedTilesCoverWhatStandsInTheRowBehind)
{
  all_ball_frames(art, 24, 24, BALL);
  for (int i = 0; i < DAT_EXPLOSION_FRAMES; i++) art.set(DAT_EXPLOSION + i, 32, 38, EXPLO);
  art.set(DAT_WALL, 32, 40, WALL);
  art.set(DAT_BRICK, 32, 40, WALL);
  tg.put(5, 5, CELL_BALL_RIGHT_HELD);
  tg.put(5, 6, CELL_WALL);
  tg.put(8, 5, CELL_EXPLOSION);
  tg.put(8, 6, CELL_BRICK);
  tg.game.phase = 4;
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  EXPECT_EQ(getpixel(buffer, 5 * 32 + 10, 5 * 28 + 27), BALL);
  EXPECT_EQ(getpixel(buffer, 5 * 32 + 10, 6 * 28), WALL);  // ball spans 148..171, the wall starts at 168
  EXPECT_EQ(getpixel(buffer, 8 * 32 + 10, 5 * 28 + 20), EXPLO);
  EXPECT_EQ(getpixel(buffer, 8 * 32 + 10, 6 * 28 + 1), WALL);
}

TEST_F(DrawBoard, WithinARowUpBallsComeFirstThenTheOthers)
{
  for (int i = 0; i < DAT_BALL_FRAMES; i++) {
    art.set(DAT_BALL_VERTICAL + i, 32, 40, 110 + i);
    art.set(DAT_BALL_HORIZONTAL + i, 32, 40, 130);
  }
  // At phase 4 a ball going right from column 4 overlaps one going up in column 5, and one
  // coming down from the row above overlaps one going up in column 6. At clock 4 the down ball
  // shows frame 8, the up ball frame 16.
  tg.put(4, 6, CELL_BALL_RIGHT);
  tg.put(5, 6, CELL_BALL_UP);
  tg.put(6, 6, CELL_BALL_UP);
  tg.put(6, 5, CELL_BALL_DOWN);
  tg.game.phase = 4;
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  // The ball going right covers 140..171 and the one going up 164..195, so both contain this pixel
  // and the one painted last shows.
  EXPECT_EQ(getpixel(buffer, 168, 190), 130);       // sideways in front of up
  EXPECT_EQ(getpixel(buffer, 200, 180), 110 + 12);  // up in front of down from behind
  EXPECT_EQ(getpixel(buffer, 200, 160), 110 + 4);
}

TEST_F(DrawBoard, AirborneBallsComeAfterTheirRowAndBeforeTheNext)
{
  for (int i = 0; i < DAT_BALL_FRAMES; i++) {
    art.set(DAT_BALL_VERTICAL + i, 24, 24, 110);
    art.set(DAT_BALL_HORIZONTAL + i, 24, 40, 130);
  }
  art.set(DAT_WALL, 32, 40, WALL);
  // Column 5: a resting ball on the ground, an airborne one over it, a wall in front.
  tg.put(5, 6, CELL_BALL_UP_HELD);
  tg.put(5, 7, CELL_WALL);
  tg.fly(5, 6, CELL_BALL_RIGHT, 1);
  // Column 9: an airborne ball heading down belongs to the row below and is drawn over its wall.
  tg.put(9, 7, CELL_WALL);
  // Going down adds 2 to the sort key, which puts the ball with row 7. The ball in column 5 keeps
  // row 6 and ends up behind its wall.
  tg.fly(9, 6, CELL_BALL_DOWN, 1);
  tg.game.phase = 0;
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  EXPECT_EQ(getpixel(buffer, 5 * 32 + 10, 6 * 28 + 20), 130);  // over the ball on the ground
  EXPECT_EQ(getpixel(buffer, 5 * 32 + 10, 7 * 28 + 2), WALL);   // under the wall in front
  EXPECT_EQ(getpixel(buffer, 9 * 32 + 10, 7 * 28 + 2), 110);   // down-going ball over the next row's wall
}

TEST_F(DrawBoard, EveryAirborneBallIsDrawnOnceAtTheLatestInTheLastRow)
{
  art.set(DAT_SHADOW, 24, 24, 100);
  all_ball_frames(art, 24, 24, BALL);
  // A row key past the last row still gets drawn, and only once: a second shadow would darken twice.
  tg.fly(3, 14, CELL_BALL_DOWN, 0);
  tg.fly(7, 13, CELL_BALL_DOWN, 0);
  tg.fly(11, 2, CELL_BALL_UP, 1);
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  for (int x : {3, 7, 11}) {
    int y = (x == 3 ? 14 : x == 7 ? 13 : 2) * 28;
    if (y + 15 + 23 < 432) {
      // The shadow covers lines y + 15 to y + 38, and at phase 0 the ball ends at y + 31 or
      // higher, so y + 37 shows bare shadow. Darkened twice, it would have another colour.
      EXPECT_EQ(getpixel(buffer, 32 * x + 5, y + 37), light_table.data[100][BG]) << x;
    }
    EXPECT_FALSE(find_colour(buffer, BALL, 32 * x, 0, 32 * x + 31, 431).empty()) << x;
  }
}

TEST_F(DrawBoard, AJumpRisesAndFallsInAParabola)
{
  all_ball_frames(art, 24, 24, BALL);
  art.set(DAT_SHADOW, 24, 24, 100);
  // A jump spans two cycles of 16 phases. The last argument of fly is 1 in the first cycle and 0
  // in the second, so t = 16 is phase 0 again, at the full height of 32.
  for (int t = 0; t < 32; t++) {
    SCOPED_TRACE(t);
    // A fresh game each time keeps just one ball in the flying list. Adding to the same game would
    // leave the earlier balls in the picture.
    TestGame jump;
    jump.fly(5, 6, CELL_BALL_RIGHT, t < 16 ? 1 : 0);
    jump.game.phase = static_cast<unsigned char>(t & 15);
    clear_to_color(buffer, BG);
    draw_level(on_buffer(), &jump.game, jump.game.top, 0);
    BOX b = find_colour(buffer, BALL);
    EXPECT_EQ(b.y0, 6 * 28 + 8 + JUMP_LIFT[t]);
    // The x offset starts again at 0 in the second cycle because the test keeps the ball in the
    // same cell for both halves.
    EXPECT_EQ(b.x0, 5 * 32 + 4 + 2 * (t & 15));
    BOX s = find_colour(buffer, light_table.data[100][BG]);
    // The shadow's last line is the same at all 32 steps: it stays on the ground while the ball
    // rises.
    EXPECT_EQ(s.y1, 6 * 28 + 15 + 23);
  }
}

// --- the status-bar strip and the colour map --------------------------------------------------

TEST_F(DrawBoard, NothingOfTheBoardReachesTheStatusBar)
{
  art.set(DAT_FLOOR, 32, 90, FLOOR);
  art.set(DAT_WALL, 32, 90, WALL);
  all_ball_frames(art, 24, 90, BALL);
  art.set(DAT_SHADOW, 24, 90, 0);
  tg.put(5, 14, CELL_WALL);
  tg.put(5, 13, CELL_BALL_DOWN);
  tg.fly(8, 13, CELL_BALL_DOWN, 0);
  tg.game.phase = 15;
  for (GAME *g : {&tg.game, static_cast<GAME *>(nullptr)}) {
    // The strip is first filled with 77, so finding COLOR_BACKGROUND in all of its 640 * 48 pixels
    // shows that draw_level paints it itself, with or without a game.
    clear_to_color(buffer, 77);
    draw_level(on_buffer(), g, tg.game.top, 0);
    EXPECT_EQ(count_colour(buffer, COLOR_BACKGROUND, 0, 432, 639, 479), 640 * 48);
    EXPECT_EQ(getpixel(buffer, 5 * 32 + 1, 431), WALL);
  }
}

// Dimming is the caller's argument alone: Allegro's global colour map neither dims the board nor
// the cell functions, and is left as it was.
TEST_F(DrawBoard, TheBoardIsNeverDimmedAndTheCellFunctionsDimWhenAsked)
{
  int c = dimmable_colour(120);
  ASSERT_GE(c, 0);
  art.set(DAT_FLOOR, 32, 28, c);
  all_ball_frames(art, 24, 24, c);
  // A set color_map must not make draw_level dim anything, and it must still be the same pointer
  // afterwards.
  color_map = &light_table;
  draw_level(on_buffer(), nullptr, tg.game.top, 0);
  EXPECT_EQ(color_map, &light_table);
  EXPECT_EQ(getpixel(buffer, 100, 100), c);

  for (bool dimmed : {false, true}) {
    SCOPED_TRACE(dimmed);
    // Set to the opposite of the argument: null when dimming is asked for, the light table when it
    // is not. Code that looked at the global would get both passes wrong.
    color_map = dimmed ? nullptr : &light_table;
    draw_tile(on_buffer(), dimmed, CELL_EMPTY, 0, 0, 0, 0, 0);
    draw_ball_or_explosion(on_buffer(), dimmed, DRAW_BALL_SIDEWAYS, CELL_BALL_LEFT_HELD, 0, 0, 100, 0, 0, 0, 0);
    // Dimming means light level 128, for the tile and the ball alike.
    const int want = dimmed ? light_table.data[128][c] : c;
    EXPECT_EQ(getpixel(buffer, 1, 13), want);
    EXPECT_EQ(getpixel(buffer, 110, 20), want);
  }
}

// --- airborne list order ----------------------------------------------------------------------

std::vector<FLYING_BALL *> as_vector(FLYING_BALL *list)
{
  // Holds the nodes' addresses, not copies, so callers can check which node stands where. The walk
  // needs a list that ends in null.
  std::vector<FLYING_BALL *> v;
  for (; list; list = list->next) v.push_back(list);
  return v;
}

TEST(BallMergesort, SortsByRowWithEqualKeysReversed)
{
  // Keys: 2y, +2 going down, -1 going up.
  struct CASE { std::vector<std::array<int, 2>> balls; std::vector<int> order; } cases[] = {
    {{}, {}},
    {{{4, CELL_BALL_LEFT}}, {0}},
    {{{4, CELL_BALL_LEFT}, {4, CELL_BALL_RIGHT_HELD}}, {1, 0}},
    {{{3, CELL_BALL_DOWN}, {4, CELL_BALL_LEFT}}, {1, 0}},      // equal keys 8 and 8
    {{{4, CELL_BALL_UP}, {4, CELL_BALL_LEFT}}, {0, 1}},        // 7 before 8
    {{{5, CELL_BALL_RIGHT}, {2, CELL_BALL_UP}, {5, CELL_BALL_LEFT}}, {1, 2, 0}},
    {{{9, CELL_BALL_UP_HELD}, {1, CELL_BALL_DOWN}, {9, CELL_BALL_DOWN_HELD}, {4, CELL_BALL_UP}, {1, CELL_BALL_DOWN}},
     {4, 1, 3, 2, 0}},
    {{{1, 9}, {1, 9}, {1, 9}, {1, 9}, {1, 9}}, {4, 3, 2, 1, 0}},
    {{{14, CELL_BALL_DOWN}, {0, CELL_BALL_UP}, {13, CELL_BALL_DOWN}, {7, CELL_BALL_RIGHT}, {7, CELL_BALL_UP}},
     {1, 4, 3, 2, 0}},
  };
  for (const CASE &k : cases) {
    // Sized once before linking. Growing the vector later could move the nodes and leave the next
    // pointers dangling.
    std::vector<FLYING_BALL> nodes(k.balls.size());
    for (size_t i = 0; i < nodes.size(); i++) {
      // The index is stored as x, which has no part in the key, so it can serve to identify the
      // node after sorting.
      nodes[i] = FLYING_BALL{i + 1 < nodes.size() ? &nodes[i + 1] : nullptr, static_cast<unsigned char>(i),
                             static_cast<unsigned char>(k.balls[i][0]), 1, static_cast<unsigned char>(k.balls[i][1])};
    }
    FLYING_BALL *head = ball_mergesort(nodes.empty() ? nullptr : &nodes[0]);
    std::vector<FLYING_BALL *> got = as_vector(head);
    // Fatal, because the loop below indexes k.order by position, and a list of another length
    // could run past its end.
    ASSERT_EQ(got.size(), k.order.size());
    for (size_t i = 0; i < got.size(); i++) {
      // Comparing addresses shows that the sort relinks the given nodes rather than copying them.
      EXPECT_EQ(got[i], &nodes[k.order[i]]) << "case of " << nodes.size() << ", place " << i;
      EXPECT_EQ(got[i]->x, k.order[i]);  // fields untouched
    }
  }
}

TEST_F(DrawBoard, DrawingStoresTheSortedListAndEqualKeysSwapEveryFrame)
{
  // fly puts each new ball at the head of the list, so the first draw gets far, a, b. The keys are
  // 4, 12 and 12.
  tg.fly(3, 6, CELL_BALL_RIGHT, 1);
  tg.fly(4, 6, CELL_BALL_LEFT, 1);
  tg.fly(5, 2, CELL_BALL_LEFT, 0);
  FLYING_BALL *far = &tg.nodes[2], *a = &tg.nodes[1], *b = &tg.nodes[0];
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  EXPECT_EQ(as_vector(tg.game.flying), (std::vector<FLYING_BALL *>{far, b, a}));
  draw_level(on_buffer(), &tg.game, tg.game.top, 0);
  // The second draw starts from the stored b, a order, and reversing equal keys turns it round
  // again. Two overlapping balls of the same key therefore take turns in front from one draw to
  // the next.
  EXPECT_EQ(as_vector(tg.game.flying), (std::vector<FLYING_BALL *>{far, a, b}));
}

}  // namespace
