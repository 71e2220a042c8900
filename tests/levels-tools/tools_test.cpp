// orvane-levels check and solve on small hand-made files with known answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "levels.h"
#include "solver.h"
#include "tool_run.h"

namespace {

// Ball rolling right along row 10 into a pit; the hole stands above the row at column 12.
const std::vector<CELL_CHAR> turn_up = {{2, 10, 'r'}, {17, 10, 'x'}, {12, 3, 'o'}};
// Ball rolling right along row 7 to a wall at column 12 with the hole above it and a pit beyond.
const std::vector<CELL_CHAR> wall_to_turn = {{2, 7, 'r'}, {12, 7, '#'}, {17, 7, 'x'}, {12, 3, 'o'}};
// A ball boxed in by walls, the hole outside.
const std::vector<CELL_CHAR> boxed = {{2, 7, 'r'}, {3, 7, '#'}, {2, 6, '#'}, {2, 8, '#'}, {10, 7, 'o'}};

// One row of the KnownAnswers table. The tiles and count fields are compared only when status is
// SOLVE_FOUND, so the zeros in the SOLVE_NONE rows are placeholders.
struct SOLVE_CASE {
  const char *name;
  std::vector<CELL_CHAR> cells;
  // Read by counts() two characters at a time: a kind's character, then one digit or '-'. So
  // ".1/1" is one eraser and one deflector, and a stock of 10 or more cannot be written here.
  const char *stock;
  int max_tiles;
  SOLVE_STATUS status;
  int tiles;
  // How many different solutions of the smallest size exist, checked against n_solutions.
  long count;
};

// Goes through a real scratch file so that the loader itself parses the text. The caller owns the
// returned list and must pass it to unload_levels. Using the same name again overwrites the
// earlier file.
LEVEL *load_text(const std::string &name, const std::string &text, int *count)
{
  return load_levels(scratch_file(name, text).c_str(), count);
}

}  // namespace

TEST(Solver, KnownAnswers)
{
  // A hole at the end of a one-wide corridor, and no ball: a ball on any of its eight cells
  // before the hole solves it, going right, or going left and bouncing off the corridor's end.
  std::vector<CELL_CHAR> corridor;
  // Walls up the whole inside except columns 2 to 10 of row 7. The hole then takes column 10,
  // which leaves columns 2 to 9 as the eight free cells.
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++)
      if (y != 7 || x < 2 || x > 10) corridor.push_back({x, y, '#'});
  corridor.push_back({10, 7, 'o'});

  // The corridor's count of 16 is eight cells times two balls, since the stock "r1l1" offers one
  // going right and one going left and either solves the level from any of the cells. The row with
  // the endless stock sets a limit of 3 tiles, because its stock alone puts no end to the search.
  const SOLVE_CASE cases[] = {
    {"one deflector, one place", turn_up, "/1", -1, SOLVE_FOUND, 1, 1},
    {"the stock never runs out", turn_up, "/-", 3, SOLVE_FOUND, 1, 1},
    {"only the wrong deflector", turn_up, "\\1", -1, SOLVE_NONE, 0, 0},
    {"erase a wall, put a deflector there", wall_to_turn, ".1/1", -1, SOLVE_FOUND, 2, 1},
    {"no eraser for the wall", wall_to_turn, "/1", -1, SOLVE_NONE, 0, 0},
    {"boxed in", boxed, "#2/1", 3, SOLVE_NONE, 0, 0},
    {"solved as loaded", {{2, 7, 'r'}, {10, 7, 'o'}}, "#1", -1, SOLVE_FOUND, 0, 1},
    {"a ball of one's own", corridor, "r1l1", -1, SOLVE_FOUND, 1, 16},
    {"more holes than balls can ever fill", {{2, 7, 'r'}, {10, 7, 'o'}, {10, 9, 'o'}}, "#2/2", -1,
     SOLVE_NONE, 0, 0},
  };
  for (const SOLVE_CASE &c : cases) {
    SCOPED_TRACE(c.name);
    int n = 0;
    LEVEL *level = load_text("solve_case.txt", level_text(board(c.cells), counts(c.stock)), &n);
    // Stops the test if the text did not load as exactly one level, since the solver would
    // otherwise work on the wrong board.
    ASSERT_EQ(n, 1);
    SOLVE_RESULT r = solve_level(level, c.max_tiles, 60);
    EXPECT_EQ(r.status, c.status);
    // A found solution is not taken on the solver's word: its edits become clicks, the clicks are
    // applied under the level's own stock, and a separate run must solve the board at the tick the
    // solver gave.
    if (c.status == SOLVE_FOUND) {
      EXPECT_EQ(r.tiles, c.tiles);
      EXPECT_EQ(r.n_solutions, c.count);
      unsigned char grid[BOARD_CELLS];
      ASSERT_TRUE(apply_clicks(level, edit_clicks(level, r.solution), grid, nullptr));
      RUN_RESULT run = run_grid(grid);
      EXPECT_EQ(run.outcome, RUN_SOLVED);
      EXPECT_EQ(run.tick, r.tick);
    }
    unload_levels(level);
  }
}

// The wall at 12,7 has to go before the deflector can stand there, so the solution is two clicks
// on the same cell. The printed arguments must keep that order, and passing them to run must end
// at the same tick.
TEST(Solver, SolutionReplaysThroughRunWithTheEraserFirst)
{
  std::string file = scratch_file("erase_place.txt", level_text(board(wall_to_turn), counts(".1/1")));
  TOOL_OUTPUT r = run_tool({"solve", file});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("level 1: 2 tiles, solved at tick "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": --place 12,7,. --place 12,7,/\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("level 1: 1 smallest solution ("), std::string::npos) << r.out;
  // Skips the five characters of "tick " and lets atoi stop at the first character that is no
  // digit, which gives the tick that solve printed.
  int tick = atoi(r.out.c_str() + r.out.find("tick ") + 5);
  TOOL_OUTPUT run = run_tool({"run", file, "--place", "12,7,.", "--place", "12,7,/"});
  EXPECT_EQ(run.last, "solved at tick " + std::to_string(tick));
}

// Both endings give exit status 1, so the text has to tell them apart: a search that finished
// without a solution, and one that the time limit cut short.
TEST(Solver, ReportsNoSolutionAndRunningOutOfTime)
{
  // The stock holds walls and a deflector but no eraser, so the walls around the ball stay where
  // they are.
  std::string boxed_file = scratch_file("boxed.txt", level_text(board(boxed), counts("#2/1")));
  TOOL_OUTPUT none = run_tool({"solve", boxed_file, "--max-tiles", "2"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out.rfind("level 1: no solution with at most 2 tiles (", 0), 0u) << none.out;

  // Every level of a file, one of them without a solution.
  std::string both = scratch_file("both.txt", level_text(board(turn_up), counts("/1")) +
                                                  level_text(board(boxed), counts("#2/1")));
  // One unsolved level is enough for status 1, yet the other level is still solved and reported,
  // and the last line counts both.
  TOOL_OUTPUT all = run_tool({"solve", both});
  EXPECT_EQ(all.status, 1);
  EXPECT_NE(all.out.find("level 1: 1 tile, solved at tick "), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("level 2: no solution within the stock ("), std::string::npos) << all.out;
  EXPECT_EQ(all.last.rfind("solved 1 of 2 levels in ", 0), 0u) << all.out;

  // An open board with plenty of stock and a hole that no ball can reach.
  std::vector<CELL_CHAR> cells = {{5, 5, 'r'}, {9, 9, 'd'}, {15, 11, 'o'}, {14, 11, '#'}, {16, 11, '#'},
                                  {15, 10, '#'}, {15, 12, '#'}};
  // The hole at 15,11 has walls on all four sides and the stock has no eraser, so no solution can
  // turn up early. Twenty tiles of four kinds on an open board give far more sets than 0.2 seconds
  // can cover, which makes the time limit the ending.
  std::string wide = scratch_file("wide.txt", level_text(board(cells), counts("#5/5\\5%5")));
  TOOL_OUTPUT slow = run_tool({"solve", wide, "--time-limit", "0.2"});
  EXPECT_EQ(slow.status, 1);
  EXPECT_EQ(slow.out.rfind("level 1: ran out of time after ", 0), 0u) << slow.out;
  // Even when time runs out, the report names a size below which no solution exists.
  EXPECT_NE(slow.out.find(": no solution with fewer than "), std::string::npos) << slow.out;
}

TEST(Solver, CommandLineErrors)
{
  // The file holds a single level, which makes both 0 and 2 numbers out of range for --level.
  std::string file = scratch_file("one.txt", level_text(board(turn_up), counts("/1")));
  const std::vector<std::vector<std::string>> bad = {
    {"solve"},
    {"solve", file, "--level"},
    {"solve", file, "--level", "0"},
    {"solve", file, "--level", "2"},
    {"solve", file, "--max-tiles", "-1"},
    {"solve", file, "--time-limit", "0"},
    {"solve", file, "--time-limit", "soon"},
    {"solve", file, "--frobnicate"},
    {"solve", file, file},
    {"solve", scratch_path("no-such-file.txt")},
  };
  // Checks status 2 and an empty stdout for each line. Its trace shows the last argument, which
  // here is mostly the offending one.
  expect_usage_errors(bad);
  // The same three options with valid values are accepted, so the refusals above come from the
  // values and not from the options themselves.
  TOOL_OUTPUT ok = run_tool({"solve", file, "--level", "1", "--max-tiles", "1", "--time-limit", "5"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out.rfind("level 1: 1 tile, solved at tick ", 0), 0u) << ok.out;
  EXPECT_NE(ok.out.find(": --place 12,10,/\n"), std::string::npos) << ok.out;
}

// The search only tries cells that a run has read. Whatever is put on a cell the run did not read
// (other than a ball) must leave the outcome as it was, or unsolve it when it is a hole.
TEST(Solver, EditsOnUnreadCellsChangeNothing)
{
  int n = 0;
  LEVEL *first = load_levels(SHIPPED_LEVELS, &n);
  ASSERT_GT(n, 0);
  // A fixed seed makes a failure repeatable with the same standard library. The distributions may
  // draw other numbers in another library, so no expectation here depends on particular draws.
  std::mt19937 rng(7);
  int checked = 0;
  for (LEVEL *level = first; level; level = level->next) {
    // A local copy of the level with endless stock of every kind, so that random edits are not
    // refused for lack of tiles. It still shares the list's next pointer and must not be passed to
    // unload_levels.
    LEVEL free_stock = *level;
    for (int k = 0; k < TILE_KINDS; k++) free_stock.tile_count[k] = -1;
    for (int trial = 0; trial < 40; trial++) {
      // A random set of passive edits, then one more on a cell its run did not read.
      std::vector<EDIT> edits;
      // Up to three edits. A draw that is rejected below is not repeated, so a set may end up
      // smaller than k, or empty.
      int k = std::uniform_int_distribution<int>(0, 3)(rng);
      for (int i = 0; i < k; i++) {
        int cell = std::uniform_int_distribution<int>(0, BOARD_CELLS - 1)(rng);
        // Cells are numbered row by row: on a board 20 wide, cell 212 is column 12 of row 10.
        int x = cell % BOARD_W, y = cell / BOARD_W;
        bool taken = false;
        for (const EDIT &e : edits) taken |= e.cell == cell;
        // Keeps one edit per cell, leaves the border alone and never replaces a hole of the level,
        // so the holes to be filled stay in place.
        if (taken || x < 1 || x > BOARD_W - 2 || y < 1 || y > BOARD_H - 2 || level->grid[cell] == CELL_HOLE) continue;
        // The codes of the balls lie above CELL_HOLE, so this range covers all the other kinds, an
        // added hole included.
        edits.push_back({cell, std::uniform_int_distribution<int>(0, CELL_HOLE)(rng)});
        // Putting down what the level already has there is no edit, so it is dropped again.
        if (edits.back().code == level->grid[cell]) edits.pop_back();
      }
      unsigned char grid[BOARD_CELLS];
      ASSERT_TRUE(apply_clicks(&free_stock, edit_clicks(&free_stock, edits), grid, nullptr));
      // Besides the outcome, the run gives the set of cells it read, from which the extra edit's
      // cell is chosen.
      RUN_RESULT before = run_grid(grid);
      std::vector<int> unread;
      for (int y = 1; y < BOARD_H - 1; y++)
        for (int x = 1; x < BOARD_W - 1; x++) {
          int cell = x + BOARD_W * y;
          bool taken = false;
          for (const EDIT &e : edits) taken |= e.cell == cell;
          // Cells already edited are left out, because a second edit there would replace the first
          // instead of adding one. The level's own holes are left out too, since covering one
          // could change the outcome.
          if (!taken && !before.read.has(cell) && level->grid[cell] != CELL_HOLE) unread.push_back(cell);
        }
      if (unread.empty()) continue;
      int cell = unread[std::uniform_int_distribution<size_t>(0, unread.size() - 1)(rng)];
      int code = std::uniform_int_distribution<int>(0, CELL_HOLE)(rng);
      if (code == level->grid[cell]) continue;
      edits.push_back({cell, code});
      ASSERT_TRUE(apply_clicks(&free_stock, edit_clicks(&free_stock, edits), grid, nullptr));
      RUN_RESULT after = run_grid(grid);
      bool solved_before = before.outcome == RUN_SOLVED, solved_after = after.outcome == RUN_SOLVED;
      // A new hole where the run never looks stays unfilled, so the board cannot be solved,
      // whatever it did before.
      if (code == CELL_HOLE) {
        EXPECT_FALSE(solved_after);
      } else {
        EXPECT_EQ(solved_after, solved_before) << "cell " << cell << " code " << code;
        // The ticks are compared only for solved runs. For the other endings the test asks no more
        // than that the board stays unsolved.
        if (solved_before && solved_after) {
          EXPECT_EQ(after.tick, before.tick);
        }
      }
      checked++;
    }
  }
  unload_levels(first);
  // Trials that find no unread cell or draw an unchanged code are skipped, so this makes sure that
  // enough of them were really compared.
  EXPECT_GT(checked, 100);
}

namespace {

// One file text with the exact report expected from check.
struct CHECK_CASE {
  const char *name;
  std::string text;
  // 0 for a file without remarks, 1 when there are remarks but at least one level loads, 2 when no
  // level loads at all.
  int status;
  std::vector<std::string> lines;  // after "levels: N", each without the "FILE:" in front
};

std::string clean_level() { return level_text(board(turn_up), counts("/1")); }

// The turn_up board with one row replaced. Here y counts from 0 while the messages count rows from
// 1, so with_row(3, ...) is reported as row 4.
std::string with_row(int y, const std::string &row, const std::string &stock = "/1")
{
  std::vector<std::string> rows = board(turn_up);
  rows[y] = row;
  return level_text(rows, counts(stock));
}

}  // namespace

TEST(Check, Diagnostics)
{
  std::string two = clean_level() + clean_level();
  std::string cut = clean_level();
  // Cuts at the last blank, which leaves the label 'd' as the end of the text, without a number or
  // a newline.
  cut = cut.substr(0, cut.rfind(' '));  // the last count's number is missing
  std::vector<std::string> joined = board(turn_up);
  joined[3] += joined[4];
  joined.erase(joined.begin() + 4);
  std::string joined_text;
  for (const std::string &r : joined) joined_text += r + "\n";
  joined_text += counts("/1") + "\n";

  const CHECK_CASE cases[] = {
    {"clean", clean_level(), 0, {}},
    {"two levels, then a third without its last count", two + cut, 1,
     {"48:50: level 3: the file ends before the count of the ball 'd' (count 13 of 13); "
      "loading stops here: this level and the rest of the file are ignored"}},
    {"a row of 19", with_row(3, "#..........o......#"), 2,
     {"4:1: level 1: row 4 has 19 characters, a row needs 20; loading stops here: this level "
      "and the rest of the file are ignored"}},
    {"upper case", with_row(2, "#....L.............#"), 2,
     {"3:6: level 1: row 3 holds the upper-case 'L'; cell letters are lower case; loading stops "
      "here: this level and the rest of the file are ignored"}},
    {"foreign character", with_row(5, "#.........?........#"), 2,
     {"6:11: level 1: row 6 holds '?', which is no cell character; loading stops here: this "
      "level and the rest of the file are ignored"}},
    {"junk after the last level", clean_level() + "\n...\n", 1,
     {"18:1: level 2: row 1 has 3 characters, a row needs 20; loading stops here and the rest "
      "of the file is ignored"}},
    {"a ball and a hole on the border", with_row(0, "#######l##o#########"), 1,
     {"1:8: level 1: a ball on the border at 7,0 becomes a wall",
      "1:11: level 1: a hole on the border at 10,0 becomes a wall"}},
    {"something else on the border", with_row(6, "/..................#"), 1,
     {"7:1: level 1: '/' on the border at 0,6 becomes a wall"}},
    {"no hole", with_row(3, "#..................#"), 1,
     {"1:1: level 1: no hole: any run with a ball is solved at once"}},
    {"no ball and none in stock", with_row(10, "#................x.#"), 1,
     {"1:1: level 1: no ball on the board and none in stock: it cannot be solved"}},
    {"every count zero", level_text(board(turn_up), counts("")), 1,
     {"1:1: level 1: every count is 0: nothing can be placed or erased"}},
    {"more holes than balls", with_row(5, "#.o................#"), 1,
     {"1:1: level 1: 2 holes but only 1 ball, stock included: it cannot be solved"}},
    {"negative count", level_text(board(turn_up), counts("/-")), 1,
     {"16:15: level 1: the count of the deflector '/' is negative (-1): that stock never runs out"}},
    {"a count without its label", level_text(board(turn_up), ". 0 # 0 % 0 12 \\ 0 * 0 ^ 0 x 0 o 0 l 0 r 0 u 0 d 0"), 1,
     {"16:13: level 1: the count of the deflector '/' is read as 2 after the label '1': was its "
      "label left out?"}},
    {"a run of 40 characters", joined_text, 1,
     {"4:21: level 1: row 5 follows the word before it with no blank between (a run of more "
      "than 20 characters is cut into rows)"}},
    {"a level glued to the count before it", clean_level().substr(0, clean_level().size() - 1) + clean_level(), 1,
     {"16:52: level 2: row 1 follows the word before it with no blank between (a run of more "
      "than 20 characters is cut into rows)"}},
    {"empty file", "", 2, {"1:1: level 1: the file ends before any level begins: there is nothing to load"}},
    {"only blanks", "\n  \n\t\n", 2, {"4:1: level 1: the file ends before any level begins: there is nothing to load"}},
  };
  for (const CHECK_CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = scratch_file("check_case.txt", c.text);
    TOOL_OUTPUT r = run_tool({"check", file});
    EXPECT_EQ(r.status, c.status);
    int n = 0;
    // The number of levels comes from the loader itself, so check and the game's loading must
    // agree on how much of a damaged file is usable.
    LEVEL *l = load_levels(file.c_str(), &n);
    unload_levels(l);
    std::string expected = "levels: " + std::to_string(n) + "\n";
    for (const std::string &line : c.lines) expected += file + ":" + line + "\n";
    // Compares the whole output, so a missing remark, an extra one or a different order all fail.
    EXPECT_EQ(r.out, expected);
  }
}

TEST(Check, SolvedAsLoadedAndUnreadableFile)
{
  // A hole in the ball's way: solved without a tile.
  std::string file = scratch_file("solved.txt", level_text(board({{2, 7, 'r'}, {10, 7, 'o'}}), counts("#1")));
  TOOL_OUTPUT r = run_tool({"check", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(":1:1: level 1: solved as loaded, at tick 129, without any tile\n"), std::string::npos)
      << r.out;

  TOOL_OUTPUT missing = run_tool({"check", scratch_path("no-such-file.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "levels: 0\n");
  // On Linux a directory can often be opened for reading and fails only when read, so it is tried
  // apart from the missing file. Both must end the same way.
  TOOL_OUTPUT directory = run_tool({"check", scratch_dir()});
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.out, "levels: 0\n");
  EXPECT_EQ(run_tool({"check"}).status, 2);
  EXPECT_EQ(run_tool({"check", file, file}).status, 2);
}

// Starting a set's run from its parent's board, and stopping it where it rejoins the parent's
// track, are only shortcuts: without them the search finds the same smallest solutions. On the
// shipped levels of up to three tiles (bombs, chains, ramps and timing among them).
TEST(Solver, RestartsFromTheParentChangeNoAnswer)
{
  int n = 0;
  LEVEL *first = load_levels(SHIPPED_LEVELS, &n);
  ASSERT_GT(n, 0);
  std::ifstream stored(STORED_SOLUTIONS);
  std::vector<int> small;
  for (std::string line; std::getline(stored, line);) {
    int number = 0, tiles = 0;
    // Skips blank lines, '#' lines and lines that do not begin with two numbers, the level's
    // number and its tile count.
    if (line.empty() || line[0] == '#' || sscanf(line.c_str(), "%d %d", &number, &tiles) != 2) continue;
    if (tiles >= 2 && tiles <= 3) small.push_back(number);
  }
  EXPECT_GE(small.size(), 3u);
  int number = 1;
  for (LEVEL *level = first; level; level = level->next, number++) {
    // The number still advances for skipped levels, because the loop header counts it; it has to
    // keep matching the position in the file.
    if (std::find(small.begin(), small.end(), number) == small.end()) continue;
    SCOPED_TRACE(number);
    // This switch is global. It is turned on again before the second search, which also leaves it
    // on for the tests that follow.
    solver_restarts = false;
    SOLVE_RESULT plain = solve_level(level, -1, 120);
    solver_restarts = true;
    SOLVE_RESULT quick = solve_level(level, -1, 120);
    EXPECT_EQ(plain.status, SOLVE_FOUND);
    EXPECT_EQ(quick.status, plain.status);
    EXPECT_EQ(quick.tiles, plain.tiles);
    EXPECT_EQ(quick.n_solutions, plain.n_solutions);
    EXPECT_EQ(quick.tick, plain.tick);
    // A shortened run still counts as a run, so the totals must match as well.
    EXPECT_EQ(quick.runs, plain.runs);
  }
  unload_levels(first);
}

// Threads share out the work, not the answer: one thread or many, the same lines come out.
TEST(Solver, AsManyThreadsAsYouLikeTheSameAnswers)
{
  int n = 0;
  LEVEL *first = load_levels(SHIPPED_LEVELS, &n);
  ASSERT_GT(n, 0);
  int number = 1;
  int compared = 0;
  // Stops after eight levels have been compared; levels passed over as too small do not count
  // towards the eight.
  for (LEVEL *level = first; level && compared < 8; level = level->next, number++) {
    SOLVE_RESULT one = solve_level(level, 3, 120);
    if (one.runs < 200) continue;  // too small to share out
    SOLVER_THREADS threads;
    // The solver may borrow up to five helper threads from this shared counter, and the count must
    // be back at 5 when the search returns.
    threads.spare = 5;
    SOLVE_RESULT many = solve_level(level, 3, 120, &threads);
    SCOPED_TRACE(number);
    EXPECT_EQ(threads.spare.load(), 5) << "every helper's thread is given back";
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.tiles, one.tiles);
    EXPECT_EQ(many.n_solutions, one.n_solutions);
    EXPECT_EQ(many.runs, one.runs);
    EXPECT_EQ(many.tick, one.tick);
    // Compares the solutions as printed arguments, so among several smallest solutions both
    // searches must choose the same one.
    EXPECT_EQ(clicks_as_arguments(edit_clicks(level, many.solution)),
              clicks_as_arguments(edit_clicks(level, one.solution)));
    compared++;
  }
  unload_levels(first);
  EXPECT_GE(compared, 3);
  std::string file = scratch_file("threads.txt", level_text(board(wall_to_turn), counts(".1/1#2%1")) +
                                                    level_text(board(turn_up), counts("/2\\2#2")));
  TOOL_OUTPUT a = run_tool({"solve", file, "--jobs", "1"}), b = run_tool({"solve", file, "--jobs", "7"});
  // Timings differ from run to run, so they are cut out before comparing. Each " s)" is removed
  // together with the text back to the ", " before it: "(9 runs, 0.12 s)" becomes "(9 runs". Every
  // pass removes one match, which ends the loop.
  auto without_times = [](std::string s) {
    for (size_t at; (at = s.find(" s)")) != std::string::npos;) {
      size_t from = s.rfind(", ", at);
      s.erase(from, at + 3 - from);
    }
    // Drops the closing summary too, since it carries the total time.
    return s.substr(0, s.rfind("solved "));
  };
  EXPECT_EQ(without_times(a.out), without_times(b.out));
}

// A report that cannot be written is a failure that says so, whatever the command found: never a
// status of success over a lost output.
TEST(Tools, AFullStandardOutputFailsWithItsReason)
{
  // This level is solved as loaded, so the solve and run commands have a result to report and fail
  // here only because of the output.
  std::string file = scratch_file("full.txt", level_text(board({{2, 7, 'r'}, {10, 7, 'o'}}), counts("#1")));
  const std::vector<std::vector<std::string>> lines = {
    {"--help"},
    {"check", file},
    {"check", "--help"},
    {"solve", file},
    {"run", file, "--trace"},
    {"rate", file, "--trials", "10"},
    {"generate", "--min-tiles", "1", "--count", "1", "--seed", "1", "--jobs", "1", "--max-random", "100"},
    {"show", "--help"},
  };
  for (const std::vector<std::string> &args : lines) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    CHILD_OPTIONS full;
    // On Linux, writes to /dev/full fail with "no space left on device". Buffered output may meet
    // that error only when it is flushed, so short texts such as the help are tried as well.
    full.stdout_to = "/dev/full";
    CHILD r = run_child(args, full);
    EXPECT_EQ(r.status, 1);
    // The status alone would prove little, as check already gives 1 for this file; the message on
    // stderr shows that the failed write was noticed.
    EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
  }
}
