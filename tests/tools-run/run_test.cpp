// orvane-levels run: outcomes, placements, refusals, command-line errors and the trace format.
#include <gtest/gtest.h>
#include "scratch_dir.h"
#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One finished run of the tool. status is the exit code, or -1 when popen failed or the command
// did not exit normally, so it matches neither the 0 nor the 2 that the tests expect.
struct RESULT {
  int status;
  std::string out, err;
};

// Wraps s in single quotes, inside which the shell leaves every character alone; placements such
// as "1,1,#" and file paths thus arrive unchanged. A quote in s has to close the string, add an
// escaped quote and open it again: a'b becomes 'a'\''b'.
std::string shell_quote(const std::string &s)
{
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives "",
// the same as an empty one, so a missing fixture shows up as a mismatch with the tool's output.
std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A file of the running test's own scratch directory.
std::string temp_path(const char *what)
{
  return scratch_path(what);
}

// Runs the tool through the shell and waits for it to end. popen hands back stdout alone, so
// stderr goes to a file in the scratch directory; each further run in the same test overwrites
// that file, but its text is already in the earlier RESULT.
RESULT run_tool(const std::vector<std::string> &args)
{
  std::string err_path = temp_path("stderr.txt");
  std::string cmd = shell_quote(ORVANE_LEVELS);
  for (const std::string &a : args) cmd += " " + shell_quote(a);
  cmd += " 2>" + shell_quote(err_path);
  RESULT r;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "", "popen failed"};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose waits for the command, so stderr.txt is complete only after this line and must not be
  // read before it.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = read_file(err_path);
  return r;
}

// One level: the interior rows from cell (1, 1), the stock of kinds 0..12.
struct LEVEL_TEXT {
  std::vector<std::string> rows;
  std::vector<int> stock;  // missing kinds: 0
};

// Builds the level's text: a board of 20 by 15 characters, then one line of stock counts.
// rows[0][0] lands on cell (1, 1), so positions in a row are one less than the coordinates --place
// takes.
std::string level_text(const LEVEL_TEXT &l)
{
  std::string s;
  for (int y = 0; y < 15; y++) {
    std::string row(20, '.');
    for (int x = 0; x < 20; x++) {
      // The border is tested first, so rows can never overwrite it: text past 18 columns or 13
      // rows is dropped, and cells that rows leaves out stay '.'.
      if (x == 0 || y == 0 || x == 19 || y == 14) row[x] = '#';
      else if (y - 1 < static_cast<int>(l.rows.size()) && x - 1 < static_cast<int>(l.rows[y - 1].size()))
        row[x] = l.rows[y - 1][x - 1];
    }
    s += row + "\n";
  }
  // The position of a letter is its stock index, which stock_of and LEVEL_TEXT::stock rely on: 'o'
  // is 8 and 'r' is 10. These letters differ in part from the board's characters: wall is 'w' here
  // and '#' on the board.
  const char labels[] = "ewb/\\*^xolrud";
  for (int k = 0; k < 13; k++) {
    s += labels[k];
    s += std::to_string(k < static_cast<int>(l.stock.size()) ? l.stock[k] : 0);
    s += k < 12 ? " " : "\n";
  }
  return s;
}

// Every call in one test writes the same levels.txt, so a second call replaces the first. The
// stream is closed on return, before the caller starts the tool.
std::string write_levels(const std::vector<LEVEL_TEXT> &levels)
{
  std::string path = temp_path("levels.txt");
  std::ofstream out(path, std::ios::binary);
  for (const LEVEL_TEXT &l : levels) out << level_text(l) << "\n";
  return path;
}

// Gives the last line without its newline. For "a\nb\n", end is 3, the search back from 2 finds
// the newline at 1, and the result is "b". Output of one line finds no newline and starts at 0.
std::string last_line(const std::string &out)
{
  if (out.empty()) return "";
  size_t end = out.back() == '\n' ? out.size() - 1 : out.size();
  size_t start = out.rfind('\n', end == 0 ? 0 : end - 1);
  start = start == std::string::npos ? 0 : start + 1;
  return out.substr(start, end - start);
}

// Stock indices: 0 eraser, 1 wall, 8 hole, 9..12 balls.
std::vector<int> stock_of(std::initializer_list<std::pair<int, int>> kinds)
{
  std::vector<int> s(13, 0);
  for (auto &k : kinds) s[k.first] = k.second;
  return s;
}

// One row of the table. Successful runs expect status 0, a last line and an empty stderr; refusals
// expect status 2, an empty stdout and a piece of the message.
struct RUN_CASE {
  const char *name;
  std::vector<LEVEL_TEXT> levels;
  std::vector<std::string> args;  // after "run FILE"
  int status;
  const char *last;    // the last line of stdout; nullptr: stdout must be empty
  const char *err;     // a text stderr must contain; nullptr: stderr must be empty
};

// The ball starts one cell from the hole and the outcome falls on tick 17; two cells take until
// tick 33, so a cell costs 16 ticks. Both levels must stay defined above run_cases, which copies
// them during initialization.
const LEVEL_TEXT solvable = {{"ro"}, {}};
const LEVEL_TEXT failing = {{"rx", "", "...o"}, {}};

// "repeats from tick T" names the start of the cycle, not the tick at which it is noticed: a held
// ball reports 0. With --ticks the run reports the tick count instead. PlacementsInOrder puts a
// ball on (2, 1) and erases it again, which leaves a hole without a ball, hence failure at tick 1;
// the other order would find nothing to erase.
const RUN_CASE run_cases[] = {
  {"Solved", {solvable}, {}, 0, "solved at tick 17", nullptr},
  {"Failed", {failing}, {}, 0, "failed at tick 17", nullptr},
  {"BallWithoutHoleSolvedAtFirstTick", {{{"r"}, {}}}, {}, 0, "solved at tick 1", nullptr},
  {"HoleWithoutBallFailedAtFirstTick", {{{"o"}, {}}}, {}, 0, "failed at tick 1", nullptr},
  {"LastBallFillsLastHoleIsSolved", {{{"ro", "rx"}, {}}}, {}, 0, "solved at tick 17", nullptr},
  {"HeldBallRepeatsFromStart", {{{"#r#", "", "o"}, {}}}, {}, 0, "unsolved: repeats from tick 0", nullptr},
  {"BouncingBallRepeatsFromFirstCycle", {{{"r.#", "", "o"}, {}}}, {}, 0, "unsolved: repeats from tick 16", nullptr},
  {"JumpingBallRepeatsWithBallsInTheAir", {{{"r^.#", "", "o"}, {}}}, {}, 0, "unsolved: repeats from tick 16", nullptr},
  {"TicksRunOnAfterTheOutcome", {solvable}, {"--ticks", "40"}, 0, "solved at tick 17", nullptr},
  {"TicksStopBeforeTheOutcome", {solvable}, {"--ticks", "5"}, 0, "unsolved after 5 ticks", nullptr},
  {"ZeroTicks", {solvable}, {"--ticks", "0"}, 0, "unsolved after 0 ticks", nullptr},
  {"TicksIgnoreRepetition", {{{"#r#", "", "o"}, {}}}, {"--ticks", "50"}, 0, "unsolved after 50 ticks", nullptr},
  {"SecondLevel", {solvable, failing}, {"--level", "2"}, 0, "failed at tick 17", nullptr},
  {"LevelPastTheEnd", {solvable, failing}, {"--level", "3"}, 2, nullptr, "no level 3"},
  {"LevelZero", {solvable}, {"--level", "0"}, 2, nullptr, "no level 0"},
  {"LevelNotANumber", {solvable}, {"--level", "two"}, 2, nullptr, "--level"},
  {"PlaceHole", {{{"r"}, stock_of({{8, 1}})}}, {"--place", "3,1,o"}, 0, "solved at tick 33", nullptr},
  {"EraseWallOpensTheWay", {{{"r#o"}, stock_of({{0, 1}})}}, {"--place", "2,1,."}, 0, "solved at tick 33", nullptr},
  {"NegativeStockIsAvailable", {{{"ro"}, stock_of({{1, -1}})}}, {"--place", "5,5,#"}, 0, "solved at tick 17", nullptr},
  {"PlacementsInOrder", {{{"", "", "o"}, stock_of({{0, 1}, {10, 1}})}}, {"--place", "2,1,r", "--place", "2,1,."},
   0, "failed at tick 1", nullptr},
  {"NoStock", {{{"r", "", "o"}, {}}}, {"--place", "3,1,#"}, 2, nullptr, "--place 3,1,# refused: the stock of '#' is empty"},
  {"StockUsedUp", {{{"r", "", "o"}, stock_of({{1, 1}})}}, {"--place", "5,5,#", "--place", "6,5,#"}, 2, nullptr,
   "--place 6,5,# refused: the stock of '#' is empty"},
  {"OnTheBorder", {{{"r", "", "o"}, stock_of({{1, 1}})}}, {"--place", "0,3,#"}, 2, nullptr, "--place 0,3,# refused: not an interior cell"},
  {"BottomBorder", {{{"r", "", "o"}, stock_of({{1, 1}})}}, {"--place", "3,14,#"}, 2, nullptr, "not an interior cell"},
  {"OffTheBoard", {{{"r", "", "o"}, stock_of({{1, 1}})}}, {"--place", "40,-3,#"}, 2, nullptr, "not an interior cell"},
  {"OnAnOccupiedCell", {{{"r", "", "o"}, stock_of({{1, 1}})}}, {"--place", "1,1,#"}, 2, nullptr, "the cell is not empty"},
  {"EraseAnEmptyCell", {{{"r", "", "o"}, stock_of({{0, 1}})}}, {"--place", "5,5,."}, 2, nullptr, "nothing to erase"},
  {"EraseAHole", {{{"r", "", "o"}, stock_of({{0, 1}})}}, {"--place", "1,3,."}, 2, nullptr, "nothing to erase"},
  {"ErasingTheOnlyBall", {{{"r"}, stock_of({{0, 1}})}}, {"--place", "1,1,."}, 2, nullptr, "no hole and no ball"},
  {"EmptyBoard", {{{"#%"}, {}}}, {}, 2, nullptr, "no hole and no ball"},
  {"PlaceWithoutKind", {solvable}, {"--place", "1,1"}, 2, nullptr, "X,Y,K"},
  {"PlaceUnknownKind", {solvable}, {"--place", "1,1,Q"}, 2, nullptr, "X,Y,K"},
  {"PlaceTwoCharacters", {solvable}, {"--place", "1,1,##"}, 2, nullptr, "X,Y,K"},
  {"PlaceBadNumber", {solvable}, {"--place", "a,1,#"}, 2, nullptr, "X,Y,K"},
  {"PlaceMissing", {solvable}, {"--place"}, 2, nullptr, "--place"},
  {"TicksMissing", {solvable}, {"--ticks"}, 2, nullptr, "--ticks"},
  {"TicksNegative", {solvable}, {"--ticks", "-3"}, 2, nullptr, "--ticks"},
  {"TicksTooLarge", {solvable}, {"--ticks", "99999999999999999999"}, 2, nullptr, "--ticks"},
  {"UnknownOption", {solvable}, {"--fast"}, 2, nullptr, "unknown option '--fast'"},
  {"SecondFile", {solvable}, {"other.txt"}, 2, nullptr, "one level file only"},
};

// googletest finds this by argument-dependent lookup, so it must stay in RUN_CASE's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const RUN_CASE &c, std::ostream *os) { *os << c.name; }

class Run : public testing::TestWithParam<RUN_CASE> {};

// The case's options follow the file name, as the tool's usage has them. stderr is attached to the
// status check, so an unexpected refusal shows its reason.
TEST_P(Run, Outcome)
{
  const RUN_CASE &c = GetParam();
  std::vector<std::string> args = {"run", write_levels(c.levels)};
  args.insert(args.end(), c.args.begin(), c.args.end());
  RESULT r = run_tool(args);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.last) {
    EXPECT_EQ(last_line(r.out), c.last);
  } else {
    EXPECT_EQ(r.out, "");
  }
  if (c.err) {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  } else {
    EXPECT_EQ(r.err, "");
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tool, Run, testing::ValuesIn(run_cases),
                         [](const testing::TestParamInfo<RUN_CASE> &info) { return std::string(info.param.name); });

TEST(RunTool, TraceAndSoundsMatchTheHandWrittenFixture)
{
  RESULT r = run_tool({"run", FIXTURE_DIR "/trace_level.txt", "--trace", "--sounds"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, read_file(FIXTURE_DIR "/trace_expected.txt"));
}

// The ball starts against the left border heading left, so it turns at tick 1 and reaches the ramp
// one cell, or 16 ticks, later. The limit of 17 ends the run right on the second sound.
TEST(RunTool, SoundsWithoutTrace)
{
  RESULT r = run_tool({"run", write_levels({{{"l^", "", "o"}, {}}}), "--sounds", "--ticks", "17"});
  EXPECT_EQ(r.status, 0);
  // Bounce off the border at the first look-ahead, launch from the ramp at the second.
  EXPECT_EQ(r.out, "sound 1 71 64 19\nsound 17 70 128 32\nunsolved after 17 ticks\n");
}

// Ticks 0 to 3 make four blocks of 17 lines, and the outcome adds one: 69 lines.
TEST(RunTool, TraceWithTicksHasOneBlockPerTickAndTickZero)
{
  RESULT r = run_tool({"run", write_levels({solvable}), "--trace", "--ticks", "3"});
  EXPECT_EQ(r.status, 0);
  int lines = 0, blocks = 0;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    lines++;
    // rfind with position 0 matches only at the start of the line, so this counts block headers
    // and not the closing "unsolved after 3 ticks".
    if (line.rfind("tick ", 0) == 0) blocks++;
  }
  EXPECT_EQ(blocks, 4);
  EXPECT_EQ(lines, 4 * 17 + 1);
  EXPECT_EQ(last_line(r.out), "unsolved after 3 ticks");
  EXPECT_NE(r.out.find("tick 3 phase 3 balls 1 holes 1\n"), std::string::npos);
}

// Naming no file is a usage error with its own message, while a file that is absent and one of
// zero length give the same one. All three exit with 2.
TEST(RunTool, MissingAndEmptyFiles)
{
  RESULT none = run_tool({"run"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no level file"), std::string::npos);

  RESULT missing = run_tool({"run", scratch_path("no_such_levels.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("unable to load any levels"), std::string::npos);

  std::string empty = temp_path("empty.txt");
  // Opening and closing the stream at once creates the file with no bytes in it.
  std::ofstream(empty).close();
  RESULT e = run_tool({"run", empty});
  EXPECT_EQ(e.status, 2);
  EXPECT_NE(e.err.find("unable to load any levels"), std::string::npos);
  EXPECT_EQ(e.out, "");
}

TEST(RunTool, HelpExplainsRun)
{
  RESULT r = run_tool({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char *text : {"run FILE [--level N] [--place X,Y,K]... [--ticks T] [--trace] [--sounds]",
                           "solved at tick T", "failed at tick T", "unsolved: repeats from tick T",
                           "unsolved after T ticks", "flying K:", "sound T OBJECT VOLUME PAN", "100000",
                           "0 1 2 3", "4 5 6 7", "L R U D"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
