// Random boards run for thousands of ticks, the board's invariants checked after every tick.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "datids.h"
#include "game.h"
#include "propag.h"
#include "sim_util.h"

namespace {

// At most 4 shards x 250 boards x 3000 ticks, or 3,000,000 checked ticks; 3000 ticks take one
// board through 187 full cycles of 16 phases and half of another.
constexpr int BOARDS_PER_SHARD = 250;
constexpr int SHARDS = 4;
constexpr int TICKS = 3000;

// The hook is a plain function pointer, so the tally has to be static. It only counts bad samples;
// the test zeroes it before a shard and checks it once at the end.
struct SOUND_CHECK {
  static inline int bad;
  static void sample(int object, int volume, int pan)
  {
    bool known = object == DAT_SND_LAUNCH || object == DAT_SND_BOUNCE || object == DAT_SND_DROP ||
                 object == DAT_SND_DEFLECT || object == DAT_SND_EXPLOSION;
    if (!known || volume < 1 || volume > 128 || pan < 0 || pan > 255) bad++;
  }
};

// Level-like boards: walled border, an interior drawn from weights that keep balls busy.
std::vector<unsigned char> random_grid(std::mt19937 &rng)
{
  // The position in the list is the cell code, so the order must follow the codes. The weights add
  // up to 79: about 38% of draws are empty (30/79) and 20% are balls (16/79).
  static const int weights[TILE_KINDS] = {
    // . # % / \ * ^ x o l r u d
    30, 4, 4, 5, 5, 5, 5, 2, 3, 4, 4, 4, 4};
  std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
  std::uniform_int_distribution<int> density(0, 2);
  std::vector<unsigned char> g = walled_grid({});
  int sparse = density(rng);  // some boards are mostly empty, so balls travel far
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++) {
      int k = kind(rng);
      // Codes below 9 are everything listed before the balls. On about one board in three, two
      // thirds of those become empty while balls stay. The extra rng() call happens only here, so
      // reordering the conditions changes every later board of the seed.
      if (sparse == 0 && k < 9 && rng() % 3 != 0) k = CELL_EMPTY;
      g[x + BOARD_W * y] = static_cast<unsigned char>(k);
    }
  return g;
}

// These range tests rely on the codes being contiguous: four moving balls, then the same four
// held.
bool is_ball(int c) { return c >= CELL_BALL_LEFT && c <= CELL_BALL_DOWN_HELD; }
bool is_held(int c) { return c >= CELL_BALL_LEFT_HELD && c <= CELL_BALL_DOWN_HELD; }
bool is_explosion(int c) { return c >= CELL_EXPLOSION && c < CELL_EXPLOSION + 4; }
bool is_detonating(int c) { return c >= CELL_DETONATING && c < CELL_DETONATING + 4; }
bool on_border(int x, int y) { return x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1; }

std::string where(int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); }

// Empty when every invariant holds; otherwise what broke.
std::string check_invariants(const GAME *g, int prev_balls, int prev_holes, bool after_move)
{
  if (g->phase > 15) return "phase out of range";
  int balls = 0, holes = 0;
  for (int y = 0; y < BOARD_H; y++)
    for (int x = 0; x < BOARD_W; x++) {
      int i = x + BOARD_W * y;
      int t = g->top[i], u = g->under[i];
      if (t >= CELL_CODES) return "bad code" + where(x, y);
      // Held codes may exist only between a look-ahead and the move that ends the cycle.
      if (after_move && is_held(t)) return "held code after the move" + where(x, y);
      // A blast may cover a border wall as long as the under layer keeps the wall to restore.
      if (on_border(x, y) && t != CELL_WALL && !(is_explosion(t) && u == CELL_WALL)) return "border broken" + where(x, y);
      if (is_ball(t)) {
        balls++;
        if (u != CELL_EMPTY && u != CELL_DEFLECT_UP_RIGHT && u != CELL_DEFLECT_DOWN_RIGHT && u != CELL_RAMP &&
            u != CELL_PIT && u != CELL_HOLE && u != CELL_HOLE_FILLED)
          return "bad code under a ball" + where(x, y);
      } else if (is_detonating(t)) {
        if (u != CELL_EMPTY) return "bad code under a detonating bomb" + where(x, y);
      } else if (is_explosion(t)) {
        if (u != CELL_EMPTY && u != CELL_PIT && u != CELL_HOLE && u != CELL_HOLE_FILLED &&
            !(u == CELL_WALL && on_border(x, y)))
          return "bad code under an explosion" + where(x, y);
      }
      // A hole still counts while a ball or an explosion covers it; it leaves the count once
      // filled.
      if (t == CELL_HOLE || ((is_ball(t) || is_explosion(t)) && u == CELL_HOLE)) holes++;
    }
  // Balls in the air are in neither layer but still belong to n_balls, so they join the tally
  // before it is compared.
  for (const FLYING_BALL *b = g->flying; b; b = b->next) {
    balls++;
    if (b->x >= BOARD_W || b->y >= BOARD_H) return "ball in the air off the board";
    if (b->air_time > 1) return "bad air_time";
    if (b->direction < CELL_BALL_LEFT || b->direction > CELL_BALL_DOWN_HELD) return "bad direction in the air";
    if (after_move && is_held(b->direction)) return "held ball in the air after the move";
  }
  if (balls != g->n_balls) return "n_balls " + std::to_string(g->n_balls) + ", counted " + std::to_string(balls);
  if (holes != g->n_holes) return "n_holes " + std::to_string(g->n_holes) + ", counted " + std::to_string(holes);
  if (g->n_balls > prev_balls) return "n_balls went up";
  if (g->n_holes > prev_holes) return "n_holes went up";
  return "";
}

class RandomBoards : public testing::TestWithParam<int> {};

TEST_P(RandomBoards, KeepTheirInvariants)
{
  // A fixed seed per shard makes failures repeatable. Boards share one generator, so board n is
  // reached only by generating those before it.
  std::mt19937 rng(20261218u + GetParam());
  SOUND_CHECK::bad = 0;
  static const SOUND_HOOKS hooks = {SOUND_CHECK::sample, nullptr};
  set_sound_hooks(&hooks);
  long launches_seen = 0, explosions_seen = 0;
  for (int n = 0; n < BOARDS_PER_SHARD; n++) {
    std::vector<unsigned char> grid = random_grid(rng);
    GAME *g = create_game(grid.data());
    ASSERT_NE(g, nullptr);
    // The new board is compared with its own counts, so the "went up" checks cannot fire yet.
    std::string broken = check_invariants(g, g->n_balls, g->n_holes, true);
    for (int tick = 1; tick <= TICKS && broken.empty(); tick++) {
      int balls = g->n_balls, holes = g->n_holes;
      propagate_game(g);
      broken = check_invariants(g, balls, holes, g->phase == 0);
      // Counts ticks that end with a ball in the air, so a single jump adds many.
      if (broken.empty() && g->flying) launches_seen++;
      for (int i = 0; i < BOARD_CELLS; i++)
        if (is_explosion(g->top[i])) { explosions_seen++; break; }
      if (!broken.empty()) broken += ", board " + std::to_string(n) + " tick " + std::to_string(tick);
    }
    // Freed before the assertion, which leaves the test on failure.
    destroy_game(g);
    ASSERT_EQ(broken, "");
  }
  set_sound_hooks(nullptr);
  EXPECT_EQ(SOUND_CHECK::bad, 0);
  // The boards exercise the jumps and the explosions, not just empty rolling.
  EXPECT_GT(launches_seen, 1000);
  EXPECT_GT(explosions_seen, 1000);
}

// Range excludes its end, giving shards 0 to 3.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomBoards, testing::Range(0, SHARDS));

}  // namespace
