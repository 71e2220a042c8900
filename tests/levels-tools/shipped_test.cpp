// The shipped level set: loads clean, needs a tile, solves as stored through run, resists chance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "levels.h"
#include "solver.h"
#include "tool_run.h"

namespace {

// One line of solutions.txt: level, smallest tiles, distinct smallest solutions, solved tick,
// then the solution as run's arguments.
struct STORED {
  // Level numbers start at 1 and follow the order of the level file. ShippedLevels checks that
  // line i of the stored list, counted from 0, holds level i + 1.
  int level;
  int tiles;
  long count;
  int tick;
  std::string args;
};

std::vector<STORED> stored_solutions()
{
  // A file that cannot be opened gives an empty vector, which the size check in ShippedLevels then
  // catches.
  std::vector<STORED> v;
  std::ifstream in(STORED_SOLUTIONS);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    STORED s;
    ls >> s.level >> s.tiles >> s.count >> s.tick;
    // The number before it stops at the blank after the tick, so the rest of the line arrives with
    // that blank in front. The loop below strips it, and an empty rest stays an empty string.
    std::getline(ls, s.args);
    while (!s.args.empty() && s.args[0] == ' ') s.args.erase(0, 1);
    v.push_back(s);
  }
  return v;
}

std::vector<int> level_numbers()
{
  std::vector<int> v;
  for (const STORED &s : stored_solutions()) v.push_back(s.level);
  return v;
}

// Owns the loaded list for one test. A pointer got from at() is valid only while this object
// lives, since the destructor frees the records.
struct LEVEL_LIST {
  LEVEL *first = nullptr;
  int count = 0;
  LEVEL_LIST() { first = load_levels(SHIPPED_LEVELS, &count); }
  ~LEVEL_LIST() { unload_levels(first); }
  LEVEL *at(int number) const
  {
    LEVEL *l = first;
    // Number 1 is the head itself. A number past the end runs off the list and gives nullptr,
    // which callers must check.
    for (int i = 1; l && i < number; i++) l = l->next;
    return l;
  }
};

// The result points into the caller's vector, so that vector must outlive it. This is why the
// tests keep it in a local variable instead of passing a temporary.
const STORED *stored_for(const std::vector<STORED> &all, int level)
{
  for (const STORED &s : all)
    if (s.level == level) return &s;
  return nullptr;
}

// A random set of edits within the stock, made as a player clicking at random would: for every
// kind in stock, up to its count of tiles on random cells where the editor accepts them.
std::vector<CLICK> random_clicks(const LEVEL *level, std::mt19937 &rng)
{
  unsigned char grid[BOARD_CELLS];
  // Edits go to a copy, so each choice sees the ones before it while the level stays as loaded.
  memcpy(grid, level->grid, sizeof grid);
  std::vector<CLICK> clicks;
  for (int kind = 0; kind < TILE_KINDS; kind++) {
    int stock = level->tile_count[kind];
    // A negative count means endless stock. Three stands in as the upper bound of the draw, so the
    // random set stays small.
    if (stock < 0) stock = 3;
    int n = std::uniform_int_distribution<int>(0, stock)(rng);
    for (int i = 0; i < n; i++) {
      std::vector<int> cells;
      for (int y = 1; y < BOARD_H - 1; y++)
        for (int x = 1; x < BOARD_W - 1; x++) {
          unsigned char c = grid[x + BOARD_W * y];
          // Kind CELL_EMPTY is the eraser: it needs something to remove and may not take a hole.
          // The other kinds need an empty cell.
          bool ok = kind == CELL_EMPTY ? c != CELL_EMPTY && c != CELL_HOLE : c == CELL_EMPTY;
          if (ok) cells.push_back(x + BOARD_W * y);
        }
      if (cells.empty()) break;
      int cell = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)];
      grid[cell] = (unsigned char)kind;
      // Undoes x + BOARD_W * y: with rows of 20, cell 47 is column 7 of row 2.
      clicks.push_back({cell % BOARD_W, cell / BOARD_W, kind});
    }
  }
  return clicks;
}

}  // namespace

TEST(ShippedLevels, CheckIsCleanAndEveryLevelHasAStoredSolution)
{
  TOOL_OUTPUT r = run_tool({"check", SHIPPED_LEVELS});
  LEVEL_LIST list;
  EXPECT_EQ(r.status, 0) << r.out;
  // Comparing the whole output makes a single diagnostic line fail the test.
  EXPECT_EQ(r.out, "levels: " + std::to_string(list.count) + "\n");
  EXPECT_GE(list.count, 30);
  std::vector<STORED> all = stored_solutions();
  ASSERT_EQ(int(all.size()), list.count);
  for (int i = 0; i < list.count; i++) EXPECT_EQ(all[i].level, i + 1);
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, NeedsATileAndTheStoredSolutionSolvesItThroughRun)
{
  int number = GetParam();
  std::vector<STORED> all = stored_solutions();
  const STORED *s = stored_for(all, number);
  ASSERT_TRUE(s);
  ASSERT_GE(s->tiles, 1);
  std::string n = std::to_string(number);

  TOOL_OUTPUT loaded = run_tool({"run", SHIPPED_LEVELS, "--level", n});
  EXPECT_EQ(loaded.status, 0);
  // rfind with position 0 is a starts-with test. Without a tile, the last line must not report a
  // solved board.
  EXPECT_NE(loaded.last.rfind("solved at", 0), 0u) << "solved as loaded: " << loaded.last;

  std::vector<std::string> args = {"run", SHIPPED_LEVELS, "--level", n};
  for (const std::string &a : split_arguments(s->args)) args.push_back(a);
  // Each tile is the word --place and its value, so three tiles make six arguments.
  EXPECT_EQ(int(split_arguments(s->args).size()), 2 * s->tiles) << "one --place per tile";
  TOOL_OUTPUT r = run_tool(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.last, "solved at tick " + std::to_string(s->tick));
}

TEST_P(ShippedLevel, FewRandomPlacementsSolveIt)
{
  int number = GetParam();
  LEVEL_LIST list;
  LEVEL *level = list.at(number);
  ASSERT_TRUE(level);
  // A fixed seed per level, such as 1005 for level 5, repeats the same draws on each run.
  std::mt19937 rng(1000 + number);
  int solved = 0;
  const int trials = 200;
  for (int t = 0; t < trials; t++) {
    unsigned char grid[BOARD_CELLS];
    // A set that apply_clicks refuses is skipped but still counts as one of the 200 trials.
    if (!apply_clicks(level, random_clicks(level, rng), grid, nullptr)) continue;
    if (run_grid(grid).outcome == RUN_SOLVED) solved++;
  }
  if (getenv("ORVANE_LEVEL_STATS")) printf("level %d: %d of %d random sets solve\n", number, solved, trials);
  // At most 20 of the 200 sets may solve the level.
  EXPECT_LE(solved, trials / 10);
}

// Deeper levels than this are proven in full by scripts/prove-levels.sh; here only that nothing
// smaller solves them.
constexpr int PROVEN_IN_FULL_UP_TO = 4;

TEST_P(ShippedLevel, SolverFindsTheStoredSmallestSolutions)
{
  int number = GetParam();
  std::vector<STORED> all = stored_solutions();
  const STORED *s = stored_for(all, number);
  ASSERT_TRUE(s);
  std::string prefix = "level " + std::to_string(number) + ": ";
  // A level stored with five tiles, for example, is searched up to four and must come back with
  // status 1 and no solution.
  if (s->tiles > PROVEN_IN_FULL_UP_TO) {
    std::string most = std::to_string(PROVEN_IN_FULL_UP_TO);
    TOOL_OUTPUT r = run_tool({"solve", SHIPPED_LEVELS, "--level", std::to_string(number), "--max-tiles", most});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind(prefix + "no solution with at most " + most + " tiles (", 0), 0u) << r.out;
    return;
  }
  TOOL_OUTPUT r = run_tool({"solve", SHIPPED_LEVELS, "--level", std::to_string(number)});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string tiles = std::to_string(s->tiles) + (s->tiles == 1 ? " tile" : " tiles");
  std::string count = std::to_string(s->count) + " smallest " + (s->count == 1 ? "solution" : "solutions");
  EXPECT_NE(r.out.find(prefix + tiles + ", solved at tick "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(prefix + count + " ("), std::string::npos) << r.out;

  // What it prints replays through run.
  size_t at = r.out.find(": --place");
  ASSERT_NE(at, std::string::npos);
  // Skips the colon and blank, then takes everything up to the line end, leaving arguments that
  // split_arguments can read.
  std::string line = r.out.substr(at + 2, r.out.find('\n', at) - at - 2);
  size_t tick_at = r.out.find("solved at tick ") + strlen("solved at tick ");
  int tick = atoi(r.out.c_str() + tick_at);
  std::vector<std::string> args = {"run", SHIPPED_LEVELS, "--level", std::to_string(number)};
  for (const std::string &a : split_arguments(line)) args.push_back(a);
  EXPECT_EQ(run_tool(args).last, "solved at tick " + std::to_string(tick));
}

// The parameters come from the stored file, so a level gets these tests through its line there.
INSTANTIATE_TEST_SUITE_P(Level, ShippedLevel, ::testing::ValuesIn(level_numbers()));
