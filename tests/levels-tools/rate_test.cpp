// orvane-levels rate: its random numbers, random placement, nearest levels and its report.
#include <gtest/gtest.h>

#include <cstring>

#include "levels.h"
#include "rating.h"
#include "rng.h"
#include "tool_run.h"

namespace {

LEVEL *load_text(const std::string &name, const std::string &text, int *count)
{
  return load_levels(scratch_file(name, text).c_str(), count);
}

// A one-wide corridor on row 7 from column 2 to the hole at 10; every other cell a wall.
std::vector<CELL_CHAR> corridor()
{
  std::vector<CELL_CHAR> cells;
  for (int y = 1; y < 14; y++)
    for (int x = 1; x < 19; x++)
      if (y != 7 || x < 2 || x > 10) cells.push_back({x, y, '#'});
  cells.push_back({10, 7, 'o'});
  return cells;
}

}  // namespace

// The published SplitMix64 sequence: a seed must give the same trials everywhere.
TEST(Rate, RandomNumbersAreSplitMix64)
{
  RNG rng{0};
  EXPECT_EQ(rng_next(&rng), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(rng_next(&rng), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(rng_next(&rng), 0x06C45D188009454Full);
  // Every value of a small range comes up, and none outside it.
  int seen[7] = {};
  for (int i = 0; i < 7000; i++) {
    uint64_t v = rng_below(&rng, 7);
    ASSERT_LT(v, 7u);
    seen[v]++;
  }
  for (int n : seen) EXPECT_GT(n, 800);
}

// Boards whose share of random placements is known exactly, whatever the seed.
TEST(Rate, RandomPlacementOnBoardsWithAKnownShare)
{
  struct CASE {
    const char *name;
    std::vector<CELL_CHAR> cells;
    const char *stock;
    int solved;  // of 50
  };
  const CASE cases[] = {
    // Any cell of the corridor, either way, reaches the hole.
    {"one ball anywhere in the corridor", corridor(), "r1", 50},
    {"one left ball anywhere in the corridor", corridor(), "l1", 50},
    {"no tile at all", {{2, 10, 'r'}, {17, 10, 'x'}, {12, 3, 'o'}}, "", 0},
    // The only pieces are pits: nothing brings the ball to the hole.
    {"pits only", {{2, 10, 'r'}, {17, 10, 'x'}, {12, 3, 'o'}}, "x5", 0},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    int n = 0;
    LEVEL *level = load_text("random_case.txt", level_text(board(c.cells), counts(c.stock)), &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(random_placement_count(level, 1, 50, 99), c.solved);
    unload_levels(level);
  }
}

// Each piece of the stock goes down where the editor takes it: with enough room for every piece,
// all seven are used, on interior cells, never on a hole.
TEST(Rate, RandomPlacementUsesTheWholeStockWhereTheEditorAcceptsIt)
{
  int n = 0;
  // Walls everywhere but the corridor: eight empty cells, and 225 walls for the eraser.
  LEVEL *level = load_text("stock.txt", level_text(board(corridor()), counts(".3#2/1r1")), &n);
  ASSERT_EQ(n, 1);
  auto tiles_on = [](const unsigned char *g) {
    int k = 0;
    for (int i = 0; i < BOARD_CELLS; i++) k += g[i] != CELL_EMPTY;
    return k;
  };
  for (int t = 0; t < 30; t++) {
    RNG rng = trial_rng(5, 1, t);
    unsigned char grid[BOARD_CELLS];
    random_placement_solves(level, &rng, grid);
    // Three erasures and four placements.
    EXPECT_EQ(tiles_on(grid), tiles_on(level->grid) + 1);
    int changed = 0, deflectors = 0, balls = 0;
    for (int i = 0; i < BOARD_CELLS; i++) {
      deflectors += grid[i] == CELL_DEFLECT_UP_RIGHT;
      balls += grid[i] == CELL_BALL_RIGHT;
      if (grid[i] == level->grid[i]) continue;
      changed++;
      EXPECT_NE(level->grid[i], CELL_HOLE);
      int x = i % BOARD_W, y = i / BOARD_W;
      EXPECT_TRUE(x > 0 && x < BOARD_W - 1 && y > 0 && y < BOARD_H - 1) << x << "," << y;
    }
    EXPECT_LE(changed, 7);
    EXPECT_LE(deflectors, 1);
    EXPECT_LE(balls, 1);
  }
  unload_levels(level);
}

TEST(Rate, InteriorDifferenceCountsOnlyInteriorCells)
{
  int n = 0;
  std::vector<CELL_CHAR> a = {{2, 10, 'r'}, {12, 3, 'o'}};
  std::vector<CELL_CHAR> b = {{2, 10, 'l'}, {12, 3, 'o'}, {5, 5, '#'}, {18, 13, '%'}};
  std::vector<std::string> c_rows = board(a);
  c_rows[0][4] = 'o';  // the border becomes wall as loaded
  LEVEL *first = load_text("pair.txt", level_text(board(a), counts("/1")) + level_text(board(b), counts("/1")) +
                                           level_text(c_rows, counts("#4")), &n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(interior_difference(first, first->next), 3);
  EXPECT_EQ(interior_difference(first->next, first), 3);
  EXPECT_EQ(interior_difference(first, first->next->next), 0);
  unload_levels(first);
}

TEST(Rate, ReportLinesAndSummary)
{
  std::vector<CELL_CHAR> turn_up = {{2, 10, 'r'}, {17, 10, 'x'}, {12, 3, 'o'}};
  std::vector<CELL_CHAR> wall_to_turn = {{2, 7, 'r'}, {12, 7, '#'}, {17, 7, 'x'}, {12, 3, 'o'}};
  std::vector<CELL_CHAR> boxed = {{2, 7, 'r'}, {3, 7, '#'}, {2, 6, '#'}, {2, 8, '#'}, {10, 7, 'o'}};
  std::string file = scratch_file("rate.txt", level_text(board(turn_up), counts("/1")) +
                                                  level_text(board(wall_to_turn), counts(".1/1")) +
                                                  level_text(board(corridor()), counts("r1")) +
                                                  level_text(board(boxed), counts("/1")));
  TOOL_OUTPUT r = run_tool({"rate", file, "--trials", "40"});
  EXPECT_EQ(r.status, 1) << r.out;  // level 4 has no solution
  EXPECT_EQ(line_of(r.out, 1).rfind("level 1: tiles 1, solutions 1, runs ", 0), 0u) << r.out;
  // Turn-up and wall-to-turn differ in the ball, the wall and the pit: 5 cells.
  EXPECT_NE(line_of(r.out, 1).find(", nearest 2 (5 cells)"), std::string::npos) << r.out;
  EXPECT_EQ(line_of(r.out, 2).rfind("level 2: tiles 2, solutions 1, runs ", 0), 0u) << r.out;
  EXPECT_NE(line_of(r.out, 3).find(", random 40/40 (100.00%), "), std::string::npos) << r.out;
  EXPECT_EQ(line_of(r.out, 3).rfind("level 3: tiles 1, solutions 8, ", 0), 0u) << r.out;
  EXPECT_EQ(line_of(r.out, 4).rfind("level 4: tiles none, solutions 0, ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nrated 4 levels in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; proven 4, no solution: 4\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ntiles: 1 in 2, 2 in 1, median 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nsmallest solutions: one in 2, two in 0, more in 1 (level 3)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nrandom: highest 100.00% (level 3), above 0.5% in 1 (level 3), above 0.1% in 0 more\n"),
            std::string::npos)
      << r.out;
  // Levels 1, 2 and 4 lie within 5 to 7 cells of each other; the corridor far from all.
  EXPECT_NE(r.out.find("\nnearest: levels 1 and 2 (5 cells), within 20 cells of another level: 3 (levels 1, 2, 4)\n"),
            std::string::npos)
      << r.out;

  // One level alone rates as it does among the others, with the same random share.
  TOOL_OUTPUT one = run_tool({"rate", file, "--trials", "40", "--level", "1", "--jobs", "1"});
  EXPECT_EQ(one.status, 0) << one.out;
  std::string without_runs = line_of(one.out, 1), among = line_of(r.out, 1);
  EXPECT_EQ(without_runs, among);

  // Stopping short of the proof says so.
  TOOL_OUTPUT short_of = run_tool({"rate", file, "--level", "2", "--max-tiles", "1", "--trials", "0"});
  EXPECT_EQ(short_of.status, 1);
  EXPECT_EQ(line_of(short_of.out, 2).rfind("level 2: tiles 2+ (not proven: --max-tiles 1), solutions 0, ", 0), 0u)
      << short_of.out;
  std::vector<CELL_CHAR> wide = {{5, 5, 'r'}, {9, 9, 'd'}, {15, 11, 'o'}, {14, 11, '#'}, {16, 11, '#'},
                                 {15, 10, '#'}, {15, 12, '#'}};
  std::string slow = scratch_file("rate_slow.txt", level_text(board(wide), counts("#5/5\\5%5")));
  TOOL_OUTPUT timed = run_tool({"rate", slow, "--time-limit", "0.2", "--trials", "0"});
  EXPECT_EQ(timed.status, 1);
  EXPECT_NE(line_of(timed.out, 1).find("+ (not proven: time limit), "), std::string::npos) << timed.out;
  EXPECT_NE(timed.out.find("not proven: 1\n"), std::string::npos) << timed.out;
}

TEST(Rate, SameSeedSameSharesOtherSeedOtherTrials)
{
  std::vector<CELL_CHAR> turn_up = {{2, 10, 'r'}, {17, 10, 'x'}, {12, 3, 'o'}};
  int n = 0;
  LEVEL *level = load_text("seed.txt", level_text(board(turn_up), counts("/3\\3#2")), &n);
  ASSERT_EQ(n, 1);
  int a = random_placement_count(level, 1, 300, 1), b = random_placement_count(level, 1, 300, 1);
  EXPECT_EQ(a, b);
  EXPECT_GT(a, 0);
  EXPECT_LT(a, 300);
  // Other seeds draw other boards.
  unsigned char g1[BOARD_CELLS], g2[BOARD_CELLS];
  RNG r1 = trial_rng(1, 1, 0), r2 = trial_rng(2, 1, 0);
  random_placement_solves(level, &r1, g1);
  random_placement_solves(level, &r2, g2);
  EXPECT_NE(memcmp(g1, g2, BOARD_CELLS), 0);
  unload_levels(level);
}

TEST(Rate, CommandLineErrors)
{
  std::string file = scratch_file("rate_one.txt", level_text(board({{2, 10, 'r'}, {17, 10, 'x'}, {12, 3, 'o'}}),
                                                             counts("/1")));
  const std::vector<std::vector<std::string>> bad = {
    {"rate"},
    {"rate", file, "--level"},
    {"rate", file, "--level", "0"},
    {"rate", file, "--level", "2"},
    {"rate", file, "--trials", "-1"},
    {"rate", file, "--trials", "many"},
    {"rate", file, "--seed", "-3"},
    {"rate", file, "--seed", "99999999999999999999999"},
    {"rate", file, "--jobs", "0"},
    {"rate", file, "--max-tiles", "x"},
    {"rate", file, "--time-limit", "0"},
    {"rate", file, "--frobnicate"},
    {"rate", file, file},
    {"rate", std::string(SCRATCH_DIR) + "/no-such-file.txt"},
  };
  expect_usage_errors(bad);
  TOOL_OUTPUT help = run_tool({"rate", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("level N: tiles T, solutions K, runs R, random W/T (P%), nearest L (D cells)"),
            std::string::npos);
}
