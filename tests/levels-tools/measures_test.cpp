// rate's measures of what a player meets: the solved run's length, the slack of one tile more,
// the player who follows the run, the ideas the solution's run uses and the likeness of levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bounds.h"
#include "levels.h"
#include "measures.h"
#include "play.h"
#include "solver.h"
#include "tool_run.h"

namespace {

// A level from its text, read from memory: no file to leave behind.
LEVEL *level_from(const std::vector<std::string> &rows, const std::string &stock)
{
  std::string text = level_text(rows, counts(stock));
  FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (!f) return nullptr;
  int n = 0;
  LEVEL *level = read_levels(f, &n, nullptr);
  fclose(f);
  return level;
}

// Every interior cell a wall but the given room, then the given cells.
std::vector<std::string> room(int x0, int y0, int x1, int y1, const std::vector<CELL_CHAR> &cells)
{
  std::vector<CELL_CHAR> all;
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++)
      if (x < x0 || x > x1 || y < y0 || y > y1) all.push_back({x, y, '#'});
  all.insert(all.end(), cells.begin(), cells.end());
  return board(all);
}

// Every set of edits on the given cells within the level's stock, by brute force: each cell left,
// erased (if not empty) or given any kind in stock. Calls found(edits, tiles) for each set the
// editor accepts, up to max_tiles tiles.
void every_set(LEVEL *level, const std::vector<int> &cells, int max_tiles,
               const std::function<void(const std::vector<EDIT> &, int)> &found)
{
  std::vector<EDIT> edits;
  std::function<void(size_t, int)> go = [&](size_t i, int tiles) {
    if (i == cells.size()) {
      unsigned char grid[BOARD_CELLS];
      if (apply_clicks(level, edit_clicks(level, edits), grid, nullptr)) found(edits, tiles);
      return;
    }
    go(i + 1, tiles);
    int cell = cells[i], base = level->grid[cell];
    if (base == CELL_HOLE) return;
    for (int code = 0; code <= CELL_BALL_DOWN; code++) {
      if (code == base || (code == CELL_EMPTY && base == CELL_EMPTY)) continue;
      if (level->tile_count[code] == 0 && code != CELL_EMPTY) continue;
      if (base != CELL_EMPTY && level->tile_count[CELL_EMPTY] == 0) continue;
      EDIT e{cell, code};
      int cost = edit_cost(level, e);
      if (tiles + cost > max_tiles) continue;
      edits.push_back(e);
      go(i + 1, tiles + cost);
      edits.pop_back();
    }
  };
  go(0, 0);
}

bool solves(LEVEL *level, const std::vector<EDIT> &edits)
{
  unsigned char grid[BOARD_CELLS];
  return apply_clicks(level, edit_clicks(level, edits), grid, nullptr) && run_grid(grid).outcome == RUN_SOLVED;
}

}  // namespace

// The slack count against brute force over every set of edits in a closed room and its walls:
// the same smallest solutions, and the same number of one-tile-more solutions that hold none.
TEST(Slack, AgreesWithBruteForceInARoom)
{
  struct CASE {
    const char *name;
    std::vector<CELL_CHAR> cells;
    const char *stock;
  };
  // The ball rolls right along row 6 into the pit; the hole is up at row 4.
  const CASE cases[] = {
    {"deflectors only", {{3, 6, 'r'}, {7, 6, 'x'}, {7, 4, 'o'}}, "/2\\1"},
    // A wall in the way: erased, or erased and replaced by a deflector (two tiles).
    {"a wall to erase", {{3, 6, 'r'}, {5, 6, '#'}, {7, 6, 'x'}, {6, 4, 'o'}}, ".1/2"},
    // Bricks and a bomb besides: more ways, some of them breaking the way open.
    {"bricks and a bomb", {{3, 6, 'r'}, {7, 6, 'x'}, {7, 4, 'o'}}, "/2%1*1"},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    LEVEL *level = level_from(room(2, 3, 7, 7, c.cells), c.stock);
    ASSERT_NE(level, nullptr);
    // The room and the walls around it: no other cell is ever looked at.
    std::vector<int> cells;
    for (int y = 2; y <= 8; y++)
      for (int x = 1; x <= 8; x++) cells.push_back(x + BOARD_W * y);
    // Up to three tiles: each room is solved with two.
    std::vector<std::vector<EDIT>> by_tiles[4];
    every_set(level, cells, 3, [&](const std::vector<EDIT> &edits, int tiles) {
      if (solves(level, edits)) by_tiles[tiles].push_back(edits);
    });
    int k = 1;
    while (k < 3 && by_tiles[k].empty()) k++;
    ASSERT_LT(k, 3);
    const std::vector<std::vector<EDIT>> &smallest = by_tiles[k], &more = by_tiles[k + 1];
    long slack = std::count_if(more.begin(), more.end(), [&](const std::vector<EDIT> &big) {
      return std::none_of(smallest.begin(), smallest.end(),
                          [&](const std::vector<EDIT> &t) { return solution_holds(big, t); });
    });
    SLACK_RESULT r = count_slack(level, 1000, 0);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.smallest.size(), smallest.size());
    EXPECT_EQ(r.count, slack);
    // The cap stops the count there; a run limit too short leaves it open.
    if (slack > 1) {
      EXPECT_EQ(count_slack(level, 1, 0).count, 1);
      EXPECT_TRUE(count_slack(level, 1, 0).complete);
    }
    EXPECT_FALSE(count_slack(level, 1000, 3).complete);
    // Helpers change nothing.
    SOLVER_THREADS threads;
    threads.spare = 3;
    EXPECT_EQ(count_slack(level, 1000, 0, &threads).count, slack);
    SOLVE_RESULT solved = solve_level(level, -1, 60);
    EXPECT_EQ(solved.tiles, k);
    EXPECT_EQ(solved.n_solutions, long(smallest.size()));
    unload_levels(level);
  }
}

// A smallest solution plus a tile is no new way; an erasure followed by a tile on that cell holds
// the erasure.
TEST(Slack, WhatHoldsASolution)
{
  const std::vector<EDIT> small = {{45, CELL_EMPTY}, {60, CELL_DEFLECT_UP_RIGHT}};
  EXPECT_TRUE(solution_holds(small, small));
  EXPECT_TRUE(solution_holds({{45, CELL_EMPTY}, {50, CELL_BRICK}, {60, CELL_DEFLECT_UP_RIGHT}}, small));
  EXPECT_TRUE(solution_holds({{45, CELL_RAMP}, {60, CELL_DEFLECT_UP_RIGHT}}, small));
  EXPECT_FALSE(solution_holds({{45, CELL_EMPTY}, {60, CELL_DEFLECT_DOWN_RIGHT}}, small));
  EXPECT_FALSE(solution_holds({{60, CELL_DEFLECT_UP_RIGHT}, {61, CELL_EMPTY}}, small));
  EXPECT_FALSE(solution_holds({{45, CELL_EMPTY}, {60, CELL_EMPTY}}, {{60, CELL_DEFLECT_UP_RIGHT}}));
}

// rate's line: the length to the tick, worked out by hand from the cycle of 16 ticks, and the
// slack; the summary names the levels above the marks.
TEST(Measures, RateLineLengthSlackAndFollow)
{
  // Eight moves to the deflector (tick 128), turned at the next look-ahead, four moves up (tick
  // 192), the hole filled at the look-ahead after: tick 193.
  std::vector<CELL_CHAR> turn_up = {{2, 7, 'r'}, {17, 7, 'x'}, {10, 3, 'o'}};
  std::string file = scratch_file("rate.txt", level_text(board(turn_up), counts("/1")) +
                                                  level_text(board(turn_up), counts("/4")));
  TOOL_OUTPUT r = run_tool({"rate", file, "--trials", "0"});
  std::string one = r.out.substr(0, r.out.find('\n'));
  EXPECT_NE(one.find(", length 3.86 s, slack 0"), std::string::npos) << r.out;
  LEVEL *turned = level_from(board(turn_up), "/1");
  SOLVE_RESULT check = solve_level(turned, -1, 60);
  unload_levels(turned);
  EXPECT_EQ(check.tick, 193);
  // With more deflectors, other pairs turn the ball up and then right along row 3 to the hole.
  EXPECT_NE(r.out.find("level 2: tiles 1, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nlength: longest 3.86 s (level 1), over 12 s in 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nslack: 0 in 1, 1 to 3 in 0, more in 1 (level 2)\n"), std::string::npos) << r.out;
  // The open board shows the follower where the ball goes wrong.
  EXPECT_NE(one.find(", follow yes ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nfollow: solved 2 (levels 1, 2), not 0\n"), std::string::npos) << r.out;
  expect_usage_errors({{"rate", file, "--slack-cap", "0"},
                       {"rate", file, "--slack-runs", "-1"},
                       {"rate", file, "--follow-runs", "0"},
                       {"rate", file, "--follow-runs"}});
}

namespace {

// Walls everywhere but the given open cells, then the given cells.
std::vector<std::string> paths(const std::vector<std::pair<int, int>> &open, const std::vector<CELL_CHAR> &cells)
{
  std::vector<CELL_CHAR> all;
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++)
      if (std::find(open.begin(), open.end(), std::make_pair(x, y)) == open.end()) all.push_back({x, y, '#'});
  all.insert(all.end(), cells.begin(), cells.end());
  return board(all);
}

// Row y from x0 to x1 and column x from y0 to y1, as open cells.
std::vector<std::pair<int, int>> row(int y, int x0, int x1)
{
  std::vector<std::pair<int, int>> v;
  for (int x = x0; x <= x1; x++) v.push_back({x, y});
  return v;
}
std::vector<std::pair<int, int>> column(int x, int y0, int y1)
{
  std::vector<std::pair<int, int>> v;
  for (int y = y0; y <= y1; y++) v.push_back({x, y});
  return v;
}
std::vector<std::pair<int, int>> joined(std::vector<std::vector<std::pair<int, int>>> parts)
{
  std::vector<std::pair<int, int>> v;
  for (auto &p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

}  // namespace

// The follower solves what watching shows: a corner that needs its deflector, a pit that needs
// its ramp, a ball to put down. It fails where the fix lies away from everything a ball crosses:
// a bomb chain with a gap, far from the balls, that is to open the way.
TEST(Follow, SolvesWhatTheRunShowsAndNotWhatItHides)
{
  struct CASE {
    const char *name;
    std::vector<std::string> rows;
    const char *stock;
    bool solved;
  };
  const std::vector<std::pair<int, int>> corner = joined({row(7, 2, 10), column(10, 3, 7)});
  const std::vector<std::pair<int, int>> winding = joined({row(7, 2, 10), column(10, 3, 7), row(3, 10, 15)});
  const CASE cases[] = {
    {"a corner", paths(corner, {{2, 7, 'r'}, {10, 3, 'o'}}), "/1\\1#1", true},
    {"two corners and a pit", paths(winding, {{2, 7, 'r'}, {10, 5, 'x'}, {15, 3, 'o'}}), "/2^1\\1%1", true},
    {"no ball yet", paths(corner, {{10, 3, 'o'}}), "r1u1", true},
    // A ball sets off the bomb at the foot of its shaft; the chain stops at the gap in row 5,
    // short of the wall before the hole that the other ball reaches when it is open.
    {"a gap in a bomb chain",
     {"####################", "##d#################", "##.#################", "##.#################",
      "##*#################", "###***.****#########", "####o######.r....###", "####################",
      "####################", "####################", "####################", "####################",
      "####################", "####################", "####################"},
     "*1", false},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    LEVEL *level = level_from(c.rows, c.stock);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(solve_level(level, -1, 60).status, SOLVE_FOUND);
    FOLLOW_RESULT r = follow_level(level, FOLLOW_RUNS_DEFAULT);
    EXPECT_EQ(r.solved, c.solved) << r.runs << " runs";
    if (r.solved) {
      // Its clicks solve the level through the editor.
      unsigned char grid[BOARD_CELLS];
      ASSERT_TRUE(apply_clicks(level, r.clicks, grid, nullptr));
      EXPECT_EQ(run_grid(grid).outcome, RUN_SOLVED);
      // Short of runs it stops where told.
      FOLLOW_RESULT cut = follow_level(level, r.runs - 1);
      EXPECT_FALSE(cut.solved);
      EXPECT_EQ(cut.runs, r.runs - 1);
    }
    unload_levels(level);
  }
}

// Each idea read off a small board that solves as loaded (or with the edits given), and not off
// a control board that does the same without it.
TEST(Ideas, EachSeenOnItsBoardAndNotOnItsControl)
{
  struct BOARD_CASE {
    std::vector<CELL_CHAR> cells;
    std::vector<EDIT> edits;
  };
  struct CASE {
    int idea;
    BOARD_CASE with, without;
    const char *all;  // every idea of the board with it
  };
  auto at = [](int x, int y) { return x + BOARD_W * y; };
  // One ball turned up into the hole by a deflector: no idea at all.
  const BOARD_CASE plain = {{{2, 7, 'r'}, {10, 7, '/'}, {10, 3, 'o'}}, {}};
  // A ball jumps a pit on its way to the hole.
  const BOARD_CASE jump = {{{2, 7, 'r'}, {5, 7, '^'}, {6, 7, 'x'}, {9, 7, 'o'}}, {}};
  // The first ball turns up into its hole and leaves the deflector turned; the second, one cell
  // apart behind it, goes down into the other. Kept back one cycle, the first has the second
  // right behind it, and they explode.
  const BOARD_CASE shared = {{{5, 7, 'r'}, {3, 7, 'r'}, {10, 7, '/'}, {10, 3, 'o'}, {10, 11, 'o'}}, {}};
  // A ball sets off the first of a row of bombs; the last one's blast opens the wall that keeps
  // the other ball, rolling up and down its column, from the hole below.
  const BOARD_CASE chain = {{{2, 7, 'r'}, {3, 7, '*'}, {4, 7, '*'}, {5, 7, '*'}, {6, 7, '#'}, {6, 3, 'd'},
                             {6, 11, 'o'}},
                            {}};
  const BOARD_CASE one_bomb = {{{4, 7, 'r'}, {5, 7, '*'}, {6, 7, '#'}, {6, 3, 'd'}, {6, 11, 'o'}}, {}};
  // The ball that sets the bomb off dies held; the one rolling past beside the bomb dies rolling.
  const BOARD_CASE blast_ball = {{{2, 7, 'r'}, {3, 7, '*'}, {4, 8, 'l'}, {2, 11, 'r'}, {10, 11, 'o'}}, {}};
  const BOARD_CASE blast_held = {{{2, 7, 'r'}, {3, 7, '*'}, {12, 8, 'd'}, {2, 11, 'r'}, {10, 11, 'o'}}, {}};
  // A ball stuck between two walls beside the bomb (not the one that set it off) is blown away too.
  const BOARD_CASE blast_stuck = {
      {{2, 7, 'r'}, {5, 7, '*'}, {6, 7, 'u'}, {6, 6, '#'}, {6, 8, '#'}, {2, 11, 'r'}, {10, 11, 'o'}}, {}};
  // The ball breaks the brick, bounces off the wall behind it and passes where the brick was.
  const BOARD_CASE brick_open = {{{2, 7, 'r'}, {6, 7, '%'}, {10, 7, 'o'}}, {}};
  // The brick only sends the ball back to the hole behind it; beyond it lies a pit.
  const BOARD_CASE brick_bounce = {{{5, 7, 'r'}, {3, 7, 'o'}, {8, 7, '%'}, {10, 7, 'x'}}, {}};
  // A deflector with a wall above: the ball turns up, comes back down and turns on right.
  const BOARD_CASE wall_turn = {{{2, 7, 'r'}, {10, 7, '/'}, {10, 6, '#'}, {14, 7, 'o'}}, {}};
  // Launched up, the ball finds a wall where it would land and comes back down onto its ramp.
  const BOARD_CASE throw_back = {{{5, 10, 'u'}, {5, 7, '^'}, {5, 5, '#'}, {5, 11, 'o'}}, {}};
  // One ball rolls into a pit, the other into the hole.
  const BOARD_CASE pit = {{{2, 7, 'r'}, {5, 7, 'x'}, {2, 9, 'r'}, {6, 9, 'o'}}, {}};
  // Two balls roll into the same cell; a third finds the hole.
  const BOARD_CASE meet = {{{2, 7, 'r'}, {6, 7, 'l'}, {2, 11, 'r'}, {10, 11, 'o'}}, {}};
  // The wall in the way is erased.
  const BOARD_CASE erase = {{{2, 7, 'r'}, {6, 7, '#'}, {10, 7, 'o'}}, {{at(6, 7), CELL_EMPTY}}};
  const CASE cases[] = {
    {IDEA_SHARED, shared, plain, "shared+timing"},
    {IDEA_WALL_TURN, wall_turn, plain, "wall-turn"},
    {IDEA_CHAIN, chain, one_bomb, "chain+blast-open"},
    {IDEA_BLAST_OPEN, one_bomb, blast_held, "blast-open"},
    {IDEA_BLAST_BALL, blast_ball, blast_held, "blast-ball"},
    {IDEA_BLAST_BALL, blast_stuck, blast_held, "blast-ball"},
    {IDEA_BRICK_OPEN, brick_open, brick_bounce, "brick-open"},
    {IDEA_BRICK_BOUNCE, brick_bounce, brick_open, "brick-bounce"},
    {IDEA_JUMP, jump, throw_back, "jump"},
    {IDEA_THROW_BACK, throw_back, jump, "throw-back"},
    {IDEA_PIT, pit, meet, "pit"},
    {IDEA_ERASE, erase, brick_open, "erase"},
    {IDEA_MEET, meet, pit, "meet"},
    {IDEA_TIMING, shared, plain, "shared+timing"},
  };
  for (const CASE &c : cases) {
    for (bool with : {true, false}) {
      const BOARD_CASE &b = with ? c.with : c.without;
      SCOPED_TRACE(std::string(IDEA_NAMES[c.idea]) + (with ? "" : ", the control"));
      LEVEL *level = level_from(board(b.cells), b.edits.empty() ? "" : ".1");
      ASSERT_NE(level, nullptr);
      ASSERT_TRUE(solves(level, b.edits)) << "the board is to solve";
      unsigned ideas = solution_ideas(level, b.edits);
      EXPECT_EQ((ideas >> c.idea & 1) != 0, with) << ideas_text(ideas);
      if (with) {
        EXPECT_EQ(ideas_text(ideas), c.all);
      }
      unload_levels(level);
    }
  }
  // The plain turn uses nothing worth a name.
  LEVEL *level = level_from(board(plain.cells), "");
  EXPECT_EQ(ideas_text(solution_ideas(level, {})), "none");
  unload_levels(level);
}

// rate's ideas, heart and likeness: a level moved one row down is the same level in another
// skin, and so is its mirror image (the other deflector), and a jump over a pit on another row
// with a decoy way besides; a turn and a jump are not alike. The heart keeps only what every smallest solution uses.
TEST(Ideas, RateLinesHeartAndReskins)
{
  std::vector<CELL_CHAR> turn_up = {{2, 7, 'r'}, {17, 7, 'x'}, {10, 3, 'o'}};
  std::vector<CELL_CHAR> moved = {{3, 8, 'r'}, {17, 8, 'x'}, {11, 4, 'o'}};
  std::vector<CELL_CHAR> mirrored = {{2, 7, 'r'}, {17, 7, 'x'}, {10, 11, 'o'}};
  std::vector<CELL_CHAR> jump = {{2, 7, 'r'}, {6, 7, 'x'}, {9, 7, 'o'}, {17, 7, 'x'}};
  // Either a ramp jumps the pit or the eraser takes the pit away.
  std::vector<CELL_CHAR> either = {{2, 9, 'r'}, {6, 9, 'x'}, {9, 9, 'o'}, {17, 9, 'x'}};
  std::string file = scratch_file("ideas.txt", level_text(board(turn_up), counts("/1")) +
                                                   level_text(board(moved), counts("/1")) +
                                                   level_text(board(jump), counts("^1")) +
                                                   level_text(board(either), counts(".1^1")) +
                                                   level_text(board(mirrored), counts("\\1")));
  TOOL_OUTPUT r = run_tool({"rate", file, "--trials", "0"});
  EXPECT_NE(line_of(r.out, 1).find(", ideas none (heart none)"), std::string::npos) << r.out;
  EXPECT_NE(line_of(r.out, 3).find(", ideas jump (heart jump)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nlike 1: level 2 (distance 0, a re-skin)\n"), std::string::npos) << r.out;
  EXPECT_NE(line_of(r.out, 4).find(", solutions 2, "), std::string::npos) << r.out;
  EXPECT_NE(line_of(r.out, 4).find(", ideas jump (heart none)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nlike 3: level 4 (distance 0, a re-skin)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nlike 5: level 1 (distance 0, a re-skin)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nlikeness: the same ideas in 1 pair: 3 and 4; re-skins (distance 2 or less) 4: 1 and 2, 1 and 5, 2 and 5, 3 and 4\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nideas: shared 0 (heart 0), "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", jump 2 (heart 1), "), std::string::npos) << r.out;
}

// The slack count keeps its sets on the memory account: with no room left it stops, open, and
// gives back what it took.
TEST(Slack, StopsAtTheMemoryBound)
{
  LEVEL *level = level_from(room(2, 3, 7, 7, {{3, 6, 'r'}, {7, 6, 'x'}, {7, 4, 'o'}}), "/2\\1");
  ASSERT_NE(level, nullptr);
  // Once: the run loop keeps its own tables from run to run.
  EXPECT_TRUE(count_slack(level, 1000, 0).complete);
  size_t bound = memory_bound(), before = memory_in_use();
  set_memory_bound(before + MEMORY_BOUND_LEAST);
  ASSERT_TRUE(memory_take(MEMORY_BOUND_LEAST - 1000));
  SLACK_RESULT r = count_slack(level, 1000, 0);
  EXPECT_FALSE(r.complete);
  memory_give_back(MEMORY_BOUND_LEAST - 1000);
  set_memory_bound(bound);
  EXPECT_EQ(memory_in_use(), before);
  unload_levels(level);
}
