// Board scenarios: small boards run tick by tick, checked for cells, counters, balls in the air and sounds.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include "datids.h"
#include "game.h"
#include "propag.h"
#include "sim_util.h"

namespace {

struct CHECKPOINT {
  int tick;
  const char *cells;    // "x,y=c" for the top layer, "x,y~c" for the under layer, blank-separated
  int balls, holes;     // -1: not checked
  const char *flying;   // nullptr: not checked
};

struct SCENARIO {
  const char *name;
  std::vector<std::string> rows;  // the interior from cell (1, 1), as level-file text
  std::vector<CHECKPOINT> checks;
  const char *sounds;   // every sound up to the last checkpoint as "tick:object,volume,pan"; nullptr: not checked
};

void check_cells(const GAME *g, const char *expected, int tick)
{
  std::istringstream in(expected);
  std::string item;
  while (in >> item) {
    int x = -1, y = -1;
    char sep = 0, want = 0;
    ASSERT_EQ(sscanf(item.c_str(), "%d,%d%c%c", &x, &y, &sep, &want), 4) << item;
    ASSERT_TRUE(x >= 0 && x < BOARD_W && y >= 0 && y < BOARD_H) << item;
    const unsigned char *layer = sep == '~' ? g->under : g->top;
    EXPECT_EQ(board_cell_char(layer[x + BOARD_W * y]), want)
        << "tick " << tick << ", " << (sep == '~' ? "under" : "top") << " at " << x << "," << y;
  }
}

void PrintTo(const SCENARIO &s, std::ostream *os) { *os << s.name; }

class Scenario : public testing::TestWithParam<SCENARIO> {};

TEST_P(Scenario, Runs)
{
  const SCENARIO &s = GetParam();
  std::vector<unsigned char> grid = walled_grid(s.rows);
  SOUND_RECORDER rec;
  GAME *g = create_game(grid.data());
  ASSERT_NE(g, nullptr);
  int last = 0;
  for (const CHECKPOINT &c : s.checks) last = c.tick > last ? c.tick : last;
  size_t next = 0;
  for (int tick = 1; tick <= last; tick++) {
    SOUND_RECORDER::tick = tick;
    propagate_game(g);
    for (const CHECKPOINT &c : s.checks) {
      if (c.tick != tick) continue;
      check_cells(g, c.cells, tick);
      if (c.balls >= 0) {
        EXPECT_EQ(g->n_balls, c.balls) << "balls at tick " << tick;
      }
      if (c.holes >= 0) {
        EXPECT_EQ(g->n_holes, c.holes) << "holes at tick " << tick;
      }
      if (c.flying) {
        EXPECT_EQ(flying_text(g), c.flying) << "flying at tick " << tick;
      }
      next++;
    }
  }
  EXPECT_EQ(next, s.checks.size());
  if (s.sounds) {
    EXPECT_EQ(SOUND_RECORDER::text(), s.sounds);
  }
  destroy_game(g);
}

// Pans by column: 1 -> 19, 2 -> 32, 3 -> 44, 4 -> 57, 18 -> 236. One explosion at column x sounds at
// volume 80, pan (4x + 2) * 255 / 80: column 2 -> 31, 3 -> 44, 4 -> 57.
const SCENARIO scenarios[] = {
  {"WallBounceReversesWithSound", {"r.#"},
   {{16, "1,1=. 2,1=r", 1, 0, ""}, {17, "2,1=l", 1, 0, ""}, {32, "1,1=l 2,1=.", -1, -1, nullptr},
    {33, "1,1=r", 1, 0, ""}},
   "17:71,64,32 33:71,64,19"},
  {"BetweenTwoWallsHeldSilently", {"#r#"},
   {{1, "2,1=R", 1, 0, nullptr}, {16, "2,1=r", -1, -1, nullptr}, {17, "2,1=R", -1, -1, nullptr},
    {32, "2,1=r 1,1=# 3,1=#", 1, 0, nullptr}},
   ""},
  {"DeflectorTurnsAndFlips", {"", "r/"},
   {{16, "2,2=r 2,2~/", 1, 0, ""}, {17, "2,2=u 2,2~\\", -1, -1, nullptr}, {32, "2,1=u 2,2=\\", 1, 0, ""}},
   "17:74,64,32"},
  {"DeflectorUnderWallTurnsTwice", {".#", "r/"},
   {{17, "2,2=r 2,2~/", 1, 0, ""}, {32, "3,2=r 2,2=/", 1, 0, ""}},
   "17:71,64,32 17:74,64,32"},
  {"BrickBreaksWithoutBounceSound", {".r%"},
   {{1, "3,1=0 3,1~. 2,1=l", 1, 0, ""}, {15, "3,1=0", -1, -1, nullptr}, {16, "3,1=. 2,1=. 1,1=l", 1, 0, ""}},
   "1:75,80,44"},
  {"BombHoldsBallAndBlasts", {"r*#", "o"},
   {{1, "1,1=R 2,1=4 2,1~.", 1, 1, ""},
    {3, "1,1=R 2,1=4", 1, 1, nullptr},
    {4, "2,1=0 1,1=1 2,0=1 2,0~# 3,1=1 3,1~. 1,2=1 1,2~o 2,2=1 3,2=1", 0, 1, ""},
    {16, "2,1=. 1,1=1", 0, 1, nullptr},
    {20, "2,0=# 3,1=. 1,2=o 1,1=. 2,2=.", 0, 1, ""}},
   "4:75,128,31"},
  {"BombChainOneEveryFourTicks", {"r****"},
   {{4, "2,1=0 3,1=5 4,1=*", 0, 0, nullptr},
    {7, "3,1=5 4,1=*", -1, -1, nullptr},
    {8, "2,1=2 3,1=1 4,1=6 5,1=*", -1, -1, nullptr},
    {12, "3,1=3 4,1=2 5,1=7 6,1=.", -1, -1, nullptr},
    {16, "4,1=0 5,1=3 6,1=0 6,2=0", -1, -1, nullptr}},
   nullptr},
  {"FacingBallsExplodeTogether", {"rl"}, {{1, "1,1=0 2,1=0", 0, 0, ""}}, "1:75,128,25"},
  {"BallBehindBallExplodes", {"rr."}, {{1, "1,1=0 2,1=0 3,1=.", 0, 0, ""}}, "1:75,128,25"},
  {"TwoBallsIntoOneCell", {"r.l"},
   {{15, "1,1=r 3,1=l", 2, 0, nullptr}, {16, "1,1=. 2,1=0 3,1=.", 0, 0, ""}}, "16:75,80,31"},
  {"HoleFilledAtNextLookAhead", {"ro"},
   {{16, "1,1=. 2,1=r 2,1~o", 1, 1, ""}, {17, "2,1=O", 0, 0, ""}}, "17:72,128,32"},
  {"PitSwallowsAtNextLookAhead", {"rx"},
   {{16, "2,1=r 2,1~x", 1, 0, ""}, {17, "2,1=x", 0, 0, ""}}, "17:72,128,32"},
  {"RampJumpLandsTwoBeyond", {"r^.."},
   {{16, "2,1=r 2,1~^", 1, 0, ""},
    {17, "2,1=^", 1, 0, "2,1,1,10"},
    {32, "3,1=.", 1, 0, "3,1,0,10"},
    {47, "4,1=.", 1, 0, "3,1,0,10"},
    {48, "3,1=. 4,1=r 4,1~.", 1, 0, ""}},
   "17:70,128,32 48:71,64,57"},
  {"RampJumpOverWall", {"r^#."},
   {{48, "3,1=# 4,1=r", 1, 0, ""}}, "17:70,128,32 48:71,64,57"},
  {"JumpOntoHoleDropsSilentlyThenFills", {"r^.o"},
   {{48, "4,1=r 4,1~o", 1, 1, ""}, {49, "4,1=O", 0, 0, ""}}, "17:70,128,32 49:72,128,57"},
  {"JumpOntoArrivingBallExplodesBoth", {"r^..", "", "", "...u"},
   {{32, "4,2=u", 2, 0, "3,1,0,10"}, {48, "4,1=0 4,2=.", 0, 0, ""}}, "17:70,128,32 48:75,80,57"},
  {"AirBallReversesAtWallAndRelaunches", {"r^.#"},
   {{33, "2,1=^", 1, 0, "3,1,0,9"},
    {48, "2,1=l 2,1~^", 1, 0, ""},
    {49, "2,1=^", 1, 0, "2,1,1,9"},
    {65, "", 1, 0, "1,1,0,10"},
    {80, "2,1=r", 1, 0, ""}},
   "17:70,128,32 33:71,64,44 48:71,64,32 49:70,128,32 65:71,64,19 80:71,64,32"},
  {"AirBallFacingBallExplodesWithIt", {"r^.u", "...#"},
   {{1, "4,1=U", 2, 0, ""}, {32, "4,1=u", 2, 0, "3,1,0,10"}, {33, "3,1=0 4,1=0", 0, 0, ""}},
   "17:70,128,32 33:75,128,51"},
  {"LaunchTowardsAirBallDestroysBoth", {"", "...^.l", "..^", "..u"},
   {{32, "4,2=l", 2, 0, "3,2,0,11"}, {33, "3,2=0 4,2=0 4,2~.", 0, 0, ""}},
   "17:70,128,44 33:70,128,57 33:75,128,51"},
  {"LaunchUnderAirBallDestroysBoth", {"r^^", "", "..u"},
   {{32, "3,1=u 3,1~^", 2, 0, "3,1,0,10"}, {33, "3,1=0 3,1~. 2,1=^", 0, 0, ""}},
   "17:70,128,32 33:70,128,44 33:75,80,44"},
  {"HeldAirBallDestroyedByBlast", {"r^.*"},
   {{33, "4,1=4", 1, 0, "3,1,0,14"}, {35, "", 1, 0, "3,1,0,14"}, {36, "4,1=0 3,1=1", 0, 0, ""}},
   "17:70,128,32 36:75,128,57"},
  {"MovingAirBallSurvivesBlast", {"r^", "..*.l"},
   {{17, "4,2=L 3,2=4", 2, 0, "2,1,1,10"},
    {20, "2,1=1 4,2=1 3,2=0", 1, 0, "2,1,1,10"},
    {33, "4,1=1", 1, 0, "3,1,0,10"},
    {48, "2,1=. 4,1=r", 1, 0, ""}},
   "17:70,128,32 20:75,128,44 48:71,64,57"},
  {"AirBallsOverBorderExplodeAtBothEdges", {"^l..............r^"},
   {{17, "1,1=^ 18,1=^", 2, 0, "18,1,1,10 1,1,1,9"},
    {33, "0,1=0 0,1~# 19,1=0 19,1~#", 0, 0, ""},
    {48, "0,1=# 19,1=#", 0, 0, ""}},
   "17:70,128,19 17:70,128,236 33:75,128,127"},
};

INSTANTIATE_TEST_SUITE_P(Board, Scenario, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<SCENARIO> &info) { return std::string(info.param.name); });

// A GAME set up cell by cell, for states that a level cannot start from.
struct BOARD {
  GAME *g;
  explicit BOARD(const std::vector<std::string> &rows = {})
  {
    std::vector<unsigned char> grid = walled_grid(rows);
    g = create_game(grid.data());
  }
  ~BOARD() { destroy_game(g); }
  void set(int x, int y, int top, int under = CELL_EMPTY)
  {
    g->top[x + BOARD_W * y] = static_cast<unsigned char>(top);
    g->under[x + BOARD_W * y] = static_cast<unsigned char>(under);
  }
  int top(int x, int y) const { return g->top[x + BOARD_W * y]; }
  int under(int x, int y) const { return g->under[x + BOARD_W * y]; }
  void fly(int x, int y, int air_time, int direction)
  {
    FLYING_BALL *b = static_cast<FLYING_BALL *>(malloc(sizeof(FLYING_BALL)));
    b->next = g->flying;
    b->x = static_cast<unsigned char>(x);
    b->y = static_cast<unsigned char>(y);
    b->air_time = static_cast<unsigned char>(air_time);
    b->direction = static_cast<unsigned char>(direction);
    g->flying = b;
  }
};

TEST(LookAhead, BallOnDeflectorWalledInIsHeldSilently)
{
  BOARD b({"", ".#", "#r#", ".#"});
  b.set(2, 3, CELL_BALL_RIGHT, CELL_DEFLECT_UP_RIGHT);
  SOUND_RECORDER rec;
  propagate_game(b.g);
  // right on '/' turns up, wall: down on '\' turns right, wall: left on '/' turns down, wall:
  // up on '\' turns left, wall: right on '/' again, a state already seen.
  EXPECT_EQ(b.top(2, 3), CELL_BALL_RIGHT_HELD);
  EXPECT_EQ(b.under(2, 3), CELL_DEFLECT_UP_RIGHT);
  EXPECT_EQ(SOUND_RECORDER::text(), "");
  for (int t = 1; t < 16; t++) propagate_game(b.g);
  EXPECT_EQ(b.top(2, 3), CELL_BALL_RIGHT);
  EXPECT_EQ(b.g->n_balls, 1);
}

TEST(LookAhead, BrickBetweenWallAndBallBreaksThenBounces)
{
  // Facing the brick: it explodes, the ball reverses with a fresh history, then bounces off the
  // wall and faces the exploding brick's cell, which it may roll into.
  BOARD b({"#r%"});
  SOUND_RECORDER rec;
  propagate_game(b.g);
  EXPECT_EQ(b.top(2, 1), CELL_BALL_RIGHT);
  EXPECT_EQ(b.top(3, 1), CELL_EXPLOSION);
  EXPECT_EQ(SOUND_RECORDER::text(), "0:71,64,32 0:75,80,44");
}

// The blast of one bomb (detonating, phase 0) at (5, 5) on every kind of neighbour, in the
// explosions step of phase 1.
TEST(Explosions, BlastOnEachKindOfCell)
{
  BOARD b;
  b.set(5, 5, CELL_DETONATING);
  b.set(4, 4, CELL_BALL_RIGHT, CELL_DEFLECT_UP_RIGHT);
  b.set(5, 4, CELL_BALL_UP, CELL_HOLE_FILLED);
  b.set(6, 4, CELL_HOLE);
  b.set(4, 5, CELL_WALL);
  b.set(6, 5, CELL_BRICK);
  b.set(4, 6, CELL_EXPLOSION + 3, CELL_PIT);
  b.set(5, 6, CELL_RAMP);
  b.set(6, 6, CELL_PIT);
  b.g->n_balls = 2;
  b.g->n_holes = 1;
  b.g->phase = 3;
  SOUND_RECORDER rec;
  propagate_game(b.g);
  EXPECT_EQ(b.top(5, 5), CELL_EXPLOSION);  // the bomb's own phase
  struct { int x, y, under; } after[] = {
    {4, 4, CELL_EMPTY}, {5, 4, CELL_HOLE_FILLED}, {6, 4, CELL_HOLE}, {4, 5, CELL_EMPTY},
    {6, 5, CELL_EMPTY}, {4, 6, CELL_PIT}, {5, 6, CELL_EMPTY}, {6, 6, CELL_PIT}};
  for (auto &a : after) {
    EXPECT_EQ(b.top(a.x, a.y), CELL_EXPLOSION + 1) << a.x << "," << a.y;
    EXPECT_EQ(b.under(a.x, a.y), a.under) << a.x << "," << a.y;
  }
  EXPECT_EQ(b.g->n_balls, 0);
  EXPECT_EQ(b.g->n_holes, 1);
  // Columns 4, 5, 6 three, two and three times: right share 3*18 + 2*22 + 3*26 = 176 of 640.
  EXPECT_EQ(SOUND_RECORDER::text(), "0:75,128,70");
  for (int t = 0; t < 12; t++) propagate_game(b.g);  // through the step of phase 0: the bomb's cell ends
  EXPECT_EQ(b.top(5, 5), CELL_EMPTY);
  EXPECT_EQ(b.top(4, 4), CELL_EXPLOSION + 1);
  EXPECT_EQ(b.top(4, 6), CELL_EXPLOSION + 1);  // restarted with phase 1: it outlives its first phase 3
  for (int t = 0; t < 4; t++) propagate_game(b.g);  // the next step of phase 1
  struct { int x, y, top; } left[] = {
    {4, 4, CELL_EMPTY}, {5, 4, CELL_HOLE_FILLED}, {6, 4, CELL_HOLE}, {4, 5, CELL_EMPTY},
    {6, 5, CELL_EMPTY}, {4, 6, CELL_PIT}, {5, 6, CELL_EMPTY}, {6, 6, CELL_PIT}};
  for (auto &l : left) EXPECT_EQ(b.top(l.x, l.y), l.top) << l.x << "," << l.y;
  EXPECT_EQ(b.g->n_holes, 1);
}

TEST(Explosions, BombsSetOffOrRephasedByABlastWaitForTheNextStep)
{
  BOARD b;
  b.set(5, 5, CELL_DETONATING);        // blasts now
  b.set(6, 5, CELL_BOMB);              // set off; the pass reaches it later
  b.set(4, 6, CELL_DETONATING + 2);    // would blast later in this pass, but is re-phased first
  b.g->phase = 3;                      // next tick: explosions step of phase 1
  propagate_game(b.g);
  EXPECT_EQ(b.top(5, 5), CELL_EXPLOSION);
  EXPECT_EQ(b.top(6, 5), CELL_DETONATING + 1);
  EXPECT_EQ(b.under(6, 5), CELL_EMPTY);
  EXPECT_EQ(b.top(4, 6), CELL_DETONATING + 1);
  EXPECT_EQ(b.top(7, 5), CELL_EMPTY);
  for (int t = 0; t < 3; t++) propagate_game(b.g);
  EXPECT_EQ(b.top(6, 5), CELL_DETONATING + 1);
  propagate_game(b.g);                 // step of phase 2: both blast
  EXPECT_EQ(b.top(6, 5), CELL_EXPLOSION + 1);
  EXPECT_EQ(b.top(4, 6), CELL_EXPLOSION + 1);
  EXPECT_EQ(b.top(7, 5), CELL_EXPLOSION + 2);
  EXPECT_EQ(b.top(5, 5), CELL_EXPLOSION + 2);  // restarted by both blasts
}

TEST(Explosions, EarlierBlastPostponesALaterBomb)
{
  BOARD b;
  b.set(4, 4, CELL_DETONATING + 2);    // first in the pass
  b.set(5, 5, CELL_DETONATING);        // its neighbour, re-phased before its turn
  b.g->phase = 3;
  propagate_game(b.g);
  EXPECT_EQ(b.top(4, 4), CELL_EXPLOSION + 2);
  EXPECT_EQ(b.top(5, 5), CELL_DETONATING + 1);
  EXPECT_EQ(b.top(6, 6), CELL_EMPTY);
}

TEST(Explosions, OnlyInnerCellsBlastButEndingCoversTheBorder)
{
  BOARD b;
  b.set(0, 5, CELL_DETONATING + 1);          // a bomb on the border never blasts
  b.set(19, 6, CELL_EXPLOSION + 2, CELL_WALL);
  b.set(0, 7, CELL_DETONATING + 2);          // ends at the step of its own phase
  b.g->phase = 7;                            // next tick: explosions step of phase 2
  SOUND_RECORDER rec;
  propagate_game(b.g);
  EXPECT_EQ(b.top(0, 5), CELL_DETONATING + 1);
  EXPECT_EQ(b.top(1, 5), CELL_EMPTY);
  EXPECT_EQ(b.top(19, 6), CELL_WALL);
  EXPECT_EQ(b.top(0, 7), CELL_EMPTY);
  EXPECT_EQ(SOUND_RECORDER::text(), "");
}

TEST(Simulation, EmptyBoardCyclesPhaseSilently)
{
  BOARD b({"#%/\\^xo", "", "..#"});
  SOUND_RECORDER rec;
  std::vector<unsigned char> before(b.g->top, b.g->top + BOARD_CELLS);
  for (int t = 1; t <= 40; t++) {
    propagate_game(b.g);
    EXPECT_EQ(b.g->phase, t % 16);
  }
  EXPECT_EQ(std::vector<unsigned char>(b.g->top, b.g->top + BOARD_CELLS), before);
  EXPECT_EQ(SOUND_RECORDER::text(), "");
}

TEST(Simulation, EveryBallMovesOnceInSixteenTicks)
{
  BOARD b({"r.....", "", "..u", "", "l....d"});
  for (int t = 1; t <= 16; t++) {
    propagate_game(b.g);
    if (t < 16) {
      EXPECT_EQ(b.top(1, 1), CELL_BALL_RIGHT) << t;
    }
  }
  EXPECT_EQ(b.g->phase, 0);
  EXPECT_EQ(b.top(2, 1), CELL_BALL_RIGHT);
  EXPECT_EQ(b.top(3, 2), CELL_BALL_UP);
  EXPECT_EQ(b.top(6, 6), CELL_BALL_DOWN);
  EXPECT_EQ(b.top(2, 5), CELL_BALL_RIGHT);  // bounced off the border at the look-ahead, then moved
  EXPECT_EQ(b.top(1, 5), CELL_EMPTY);
}

// A ball in the air is held only by a bomb that has not blasted yet; if it is still held at the
// move step it comes down on the cell it is over, as a moving ball.
TEST(MoveStep, HeldBallInTheAirComesDownWhereItIs)
{
  struct {
    const char *name;
    int cell;           // what the ball is over
    int top_after;      // its cell after the move step
    int balls_after;
    const char *sounds;
  } cases[] = {
    {"floor", CELL_EMPTY, CELL_BALL_RIGHT, 1, "0:71,64,83"},
    {"hole", CELL_HOLE, CELL_BALL_RIGHT, 1, ""},
    {"wall", CELL_WALL, CELL_EXPLOSION, 0, "0:75,80,82"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    BOARD b;
    b.set(6, 5, c.cell);
    // The bomb it faces: one that has not blasted, and that the explosions step of phase 0 before
    // the move ends instead of blasting.
    b.set(7, 5, CELL_DETONATING);
    b.fly(6, 5, 0, CELL_BALL_RIGHT_HELD);
    b.g->n_balls = 1;
    b.g->n_holes = c.cell == CELL_HOLE ? 1 : 0;
    b.g->phase = 15;
    SOUND_RECORDER rec;
    propagate_game(b.g);
    EXPECT_EQ(b.g->flying, nullptr);
    EXPECT_EQ(b.top(6, 5), c.top_after);
    EXPECT_EQ(b.top(7, 5), CELL_EMPTY);
    EXPECT_EQ(b.g->n_balls, c.balls_after);
    EXPECT_EQ(SOUND_RECORDER::text(), c.sounds);
    for (int i = 0; i < BOARD_CELLS; i++) {
      EXPECT_FALSE(b.g->top[i] >= CELL_BALL_LEFT_HELD && b.g->top[i] <= CELL_BALL_DOWN_HELD) << i;
    }
  }
}

TEST(MoveStep, HeldBallsInTheAirAndOnTheBoardAreReleased)
{
  BOARD b({"", "", "", "", "#r#"});
  b.fly(8, 8, 1, CELL_BALL_UP_HELD);  // still rising: keeps flying, no longer held
  b.g->n_balls = 2;
  propagate_game(b.g);  // the look-ahead holds the walled-in ball
  EXPECT_EQ(b.top(2, 5), CELL_BALL_RIGHT_HELD);
  for (int t = 1; t < 16; t++) propagate_game(b.g);
  EXPECT_EQ(b.top(2, 5), CELL_BALL_RIGHT);
  ASSERT_NE(b.g->flying, nullptr);
  EXPECT_EQ(flying_text(b.g), "8,8,0,11");
  EXPECT_EQ(b.g->n_balls, 2);
}

TEST(CreateGame, CountsBallsAndHolesOnly)
{
  struct {
    const char *name;
    std::vector<std::string> rows;
    int balls, holes;
  } cases[] = {
    {"balls, no hole", {"rlud", "r"}, 5, 0},
    {"holes, no ball", {"oo.o"}, 0, 3},
    {"nothing", {"#%/\\*^x"}, 0, 0},
    {"held, filled and exploding codes are not counted", {"LRUDO0123", "4567r", "o"}, 1, 1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> grid = walled_grid(c.rows);
    GAME *g = create_game(grid.data());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->n_balls, c.balls);
    EXPECT_EQ(g->n_holes, c.holes);
    EXPECT_EQ(g->phase, 0);
    EXPECT_EQ(g->flying, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(g->top, g->top + BOARD_CELLS), grid);
    for (int i = 0; i < BOARD_CELLS; i++) EXPECT_EQ(g->under[i], 0);
    destroy_game(g);
  }
}

TEST(CreateGame, RunLeavesTheGridAlone)
{
  std::vector<unsigned char> grid = walled_grid({"r^.o*", "d/..%", "..l\\r", "u*x.."});
  const std::vector<unsigned char> copy = grid;
  GAME *g = create_game(grid.data());
  for (int t = 0; t < 500; t++) propagate_game(g);
  EXPECT_EQ(grid, copy);
  destroy_game(g);
}

TEST(DestroyGame, FreesBallsInTheAir)
{
  // Three ramps launch at the first look-ahead; the sanitized build checks that every node is freed.
  std::vector<unsigned char> grid = walled_grid({"r^", "", "r^", "", "r^"});
  GAME *g = create_game(grid.data());
  for (int t = 0; t < 17; t++) propagate_game(g);
  EXPECT_EQ(count_flying(g), 3);
  destroy_game(g);
  destroy_game(nullptr);
}

TEST(CopyGame, GoesOnAsTheOriginalWithItsOwnBallsInTheAir)
{
  // Copied after the first launches, with three balls in the air, then run on side by side.
  std::vector<unsigned char> grid = walled_grid({"r^..o", "", "r^.\\.", "...o", "r^*..o"});
  GAME *g = create_game(grid.data());
  for (int t = 0; t < 17; t++) propagate_game(g);
  ASSERT_EQ(count_flying(g), 3);
  GAME *copy = copy_game(g);
  ASSERT_NE(copy, nullptr);
  for (const FLYING_BALL *a = g->flying, *b = copy->flying; a; a = a->next, b = b->next) EXPECT_NE(a, b);
  for (int t = 0; t < 400; t++) {
    propagate_game(g);
    propagate_game(copy);
    ASSERT_EQ(memcmp(g->top, copy->top, BOARD_CELLS), 0) << "tick " << t;
    ASSERT_EQ(memcmp(g->under, copy->under, BOARD_CELLS), 0) << "tick " << t;
    ASSERT_EQ(flying_text(g), flying_text(copy)) << "tick " << t;
    ASSERT_EQ(g->phase, copy->phase);
    ASSERT_EQ(g->n_balls, copy->n_balls);
    ASSERT_EQ(g->n_holes, copy->n_holes);
  }
  // The original gone, the copy still runs (the sanitized build sees any shared node).
  destroy_game(g);
  for (int t = 0; t < 32; t++) propagate_game(copy);
  destroy_game(copy);
}

TEST(GameOutcome, SolvedWhenNoHoleIsLeftEvenWithoutBalls)
{
  struct {
    const char *name;
    std::vector<std::string> rows;
    GAME_OUTCOME outcome;
  } cases[] = {
    {"a ball and a hole", {"r.o"}, GAME_GOING},
    {"more balls than holes", {"r.o", "l"}, GAME_GOING},
    {"a hole and no ball", {"o"}, GAME_FAILED},
    {"no hole and no ball", {"#"}, GAME_SOLVED},
    {"a ball and no hole", {"r"}, GAME_SOLVED},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> grid = walled_grid(c.rows);
    GAME *g = create_game(grid.data());
    EXPECT_EQ(game_outcome(g), c.outcome);
    destroy_game(g);
  }
}

}  // namespace
