// The rules' record of the cells a run looks at, which the solver's proof rests on: a cell outside
// the record cannot change the run, and the record holds what the rules are known to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "boards.h"
#include "levels.h"
#include "propag.h"
#include "run_loop.h"

namespace {

// The whole board after every tick of a run, but for one cell, each tick as a hash of it.
struct TRACE {
  std::vector<size_t> ticks;
  RUN_END end;
  CELL_SET read;
};

struct TRACING {
  std::vector<size_t> *ticks;
  int skip;  // a cell left out of the states, or -1
};

std::string state_without(const GAME *game, int skip)
{
  std::string s(reinterpret_cast<const char *>(game->top), BOARD_CELLS);
  s.append(reinterpret_cast<const char *>(game->under), BOARD_CELLS);
  if (skip >= 0) s[skip] = s[BOARD_CELLS + skip] = 0;
  s.push_back(char(game->phase));
  s.append(std::to_string(game->n_balls));
  for (const FLYING_BALL *b = game->flying; b; b = b->next) {
    const char node[4] = {char(b->x), char(b->y), char(b->air_time), char(b->direction)};
    s.append(node, 4);
  }
  return s;
}

void note_tick(void *context, int, const GAME *game)
{
  TRACING *t = static_cast<TRACING *>(context);
  t->ticks->push_back(std::hash<std::string>{}(state_without(game, t->skip)));
}

TRACE traced_run(const unsigned char *grid, int skip, int ticks = -1)
{
  TRACE t;
  memset(&t.read, 0, sizeof t.read);
  TRACING tracing{&t.ticks, skip};
  RUN_OPTIONS o;
  o.fixed_ticks = ticks;
  o.after_tick = note_tick;
  o.context = &tracing;
  GAME *game = create_game(grid);
  record_reads(&t.read);
  t.end = run_game(game, 1, o);
  record_reads(nullptr);
  destroy_game(game);
  return t;
}

bool interior(int cell)
{
  int x = cell % BOARD_W, y = cell / BOARD_W;
  return x > 0 && x < BOARD_W - 1 && y > 0 && y < BOARD_H - 1;
}

// Puts every tile the editor has but a ball, one at a time, on cells the run did not look at,
// and checks that the run goes tick for tick as before (the changed cell aside) up to where the
// first run ended. Returns how many changed runs it compared.
int check_unread_cells(const unsigned char *grid, RNG *rng)
{
  TRACE base = traced_run(grid, -1);
  std::vector<int> unread;
  for (int i = 0; i < BOARD_CELLS; i++)
    if (interior(i) && !base.read.has(i) && grid[i] != CELL_HOLE) unread.push_back(i);
  int compared = 0;
  for (int k = 0; k < 4 && !unread.empty(); k++) {
    int cell = unread[rng_below(rng, unread.size())];
    for (int code = CELL_EMPTY; code <= CELL_HOLE; code++) {
      if (code == grid[cell]) continue;
      unsigned char changed[BOARD_CELLS];
      memcpy(changed, grid, sizeof changed);
      changed[cell] = static_cast<unsigned char>(code);
      int ticks = int(base.ticks.size());
      TRACE other = traced_run(changed, cell, ticks);
      TRACE same = traced_run(grid, cell, ticks);
      EXPECT_EQ(other.ticks, same.ticks) << "cell " << cell << " set to " << code << " changes the run";
      // Nothing the rules did touched it, so it still holds what was put there.
      if (!other.ticks.empty()) {
        GAME *game = create_game(changed);
        for (int t = 0; t < ticks; t++) propagate_game(game);
        EXPECT_EQ(game->top[cell], code);
        destroy_game(game);
      }
      compared++;
      if (::testing::Test::HasFailure()) return compared;
    }
  }
  return compared;
}

}  // namespace

// On many boards, a tile put on any cell that the run did not look at never changes the run. A rule
// that starts to read a new cell shows here as soon as it reads one outside the record.
TEST(ReadRecord, CellsOutsideTheRecordNeverChangeTheRun)
{
  RNG rng{31337};
  int compared = 0;
  for (int b = 0; b < 160; b++) {
    unsigned char grid[BOARD_CELLS];
    random_board(&rng, 3 + b % 25, grid);
    compared += check_unread_cells(grid, &rng);
    if (HasFailure()) return;
  }
  int n = 0;
  LEVEL *first = load_levels(SHIPPED_LEVELS, &n);
  ASSERT_GT(n, 0);
  for (LEVEL *level = first; level; level = level->next) {
    compared += check_unread_cells(level->grid, &rng);
    if (HasFailure()) break;
  }
  unload_levels(first);
  EXPECT_GT(compared, 3000);
}

// What the rules look at on small boards, as the rules are written: a rolling ball its own cell and
// the next, a bounce the cell behind as well, a blast its eight neighbours; nothing else.
TEST(ReadRecord, HoldsWhatTheRulesLookAt)
{
  struct CASE {
    const char *name;
    std::vector<std::pair<int, char>> cells;  // cell index, board character
    int ticks;
    std::vector<int> read;
  };
  auto at = [](int x, int y) { return x + BOARD_W * y; };
  std::vector<int> block;
  for (int y = 6; y <= 8; y++)
    for (int x = 5; x <= 7; x++) block.push_back(at(x, y));
  const CASE cases[] = {
    {"a ball rolls one cell", {{at(5, 7), 'r'}, {at(12, 3), 'o'}}, 16, {at(5, 7), at(6, 7)}},
    {"a ball rolls two cells", {{at(5, 7), 'r'}, {at(12, 3), 'o'}}, 32, {at(5, 7), at(6, 7), at(7, 7)}},
    {"a ball bounces off a wall", {{at(5, 7), 'r'}, {at(6, 7), '#'}, {at(12, 3), 'o'}}, 16,
     {at(4, 7), at(5, 7), at(6, 7)}},
    {"a deflector turns a ball", {{at(5, 7), 'r'}, {at(6, 7), '/'}, {at(12, 3), 'o'}}, 32,
     {at(5, 7), at(6, 7), at(6, 6)}},
    {"a bomb blasts its neighbours and the ball beside it", {{at(5, 7), 'r'}, {at(6, 7), '*'}, {at(12, 3), 'o'}},
     -1, block},
    {"a ball falls into a pit", {{at(5, 7), 'r'}, {at(6, 7), 'x'}, {at(12, 3), 'o'}}, -1, {at(5, 7), at(6, 7)}},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char grid[BOARD_CELLS];
    RNG none{0};
    random_board(&none, 0, grid);
    for (const auto &cell : c.cells) grid[cell.first] = static_cast<unsigned char>(board_cell_code(cell.second));
    TRACE t = traced_run(grid, -1, c.ticks);
    std::vector<int> read;
    for (int i = 0; i < BOARD_CELLS; i++)
      if (t.read.has(i)) read.push_back(i);
    std::vector<int> expected = c.read;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);
  }
}
