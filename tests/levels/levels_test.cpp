// Tests of the level file reader and the level list.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "levels.h"
#include "scratch_dir.h"

namespace {

const char *const WALL_ROW = "####################";
const char *const OPEN_ROW = "#..................#";
// The number after each label is its own position, 0 to 12, so a test can expect tile_count[k] to
// equal k. The columns matter too: up to l9 a count takes three characters, so count k starts at
// column 1 + 3k, and the two-digit ones push d12 to column 39.
const char *const COUNTS = "e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d12";

// A level as the level editor writes it: one row per line, then the counts on one line.
std::string level_text(const std::vector<std::string> &middle = {}, const char *counts = COUNTS)
{
  std::string t = std::string(WALL_ROW) + "\n";
  for (int k = 1; k < BOARD_H - 1; k++) {
    t += (size_t(k - 1) < middle.size() ? middle[k - 1] : std::string(OPEN_ROW)) + "\n";
  }
  t += std::string(WALL_ROW) + "\n" + counts + "\n";
  return t;
}

// A level with its 15 rows as given, each on its own line.
std::string rows_text(const std::vector<std::string> &rows, const char *counts = COUNTS)
{
  // Takes the rows as they come, without padding and without a check on their number, so a caller
  // can put other characters than wall on the border.
  std::string t;
  for (const std::string &r : rows) t += r + "\n";
  return t + counts + "\n";
}

struct READ {
  LEVEL *head = nullptr;
  // -1 is no possible number of levels, so a reader that leaves the count unset is noticed.
  int count = -1;
  LEVEL_REPORT report;
};

// Hands its result back through r because a gtest ASSERT can only stand in a function that returns
// void. A failed ASSERT leaves just this function: the caller goes on with count still at -1. The
// caller must unload r->head.
void read_text(const std::string &text, READ *r)
{
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  // C requires a reposition between writing to a stream and reading from it, and the reader has to
  // begin at the first byte.
  rewind(f);
  r->head = read_levels(f, &r->count, &r->report);
  fclose(f);
}

int list_length(const LEVEL *head)
{
  int n = 0;
  const LEVEL *prev = nullptr;
  // Walks by next and checks prev on the way, so a list linked only forwards fails here as well. A
  // failed check does not stop the walk, and an empty list gives 0.
  for (const LEVEL *l = head; l; l = l->next) {
    EXPECT_EQ(l->prev, prev) << "at level " << n;
    prev = l;
    n++;
  }
  return n;
}

std::string repeat(const std::string &s, int n)
{
  std::string t;
  for (int i = 0; i < n; i++) t += s;
  return t;
}

struct CASE {
  const char *name;
  std::string text;
  // Complete levels in the text. It is also the expected report.level: levels count from 0 there,
  // so with two complete ones the reader stops in level 2.
  int levels;
  LEVEL_STOP stop;
  LEVEL_PART part;
  // Number of the row or count, from 0, at which reading stopped. It is compared only when part is
  // not LEVEL_PART_NONE.
  int index;
  LEVEL_POS where;   // {0, 0}: not checked
  int length;        // -1: not checked
  int character;     // -1: not checked
};

// gtest finds this by argument lookup, so it has to stay in the namespace of CASE. A failing case
// is then shown by its name instead of its bytes.
void PrintTo(const CASE &c, std::ostream *os) { *os << c.name; }

std::vector<CASE> cases()
{
  const std::string one = level_text();
  std::string all_on_one_line;
  // k % 14 is 0 for k = 0 and k = 14, which makes the first and last rows wall and the others
  // open.
  for (int k = 0; k < BOARD_H; k++) all_on_one_line += std::string(k % 14 ? OPEN_ROW : WALL_ROW) + " ";
  all_on_one_line += COUNTS;
  // 14 lines with the second holding two rows at once: still 15 rows.
  std::string forty = std::string(WALL_ROW) + "\n" + OPEN_ROW + OPEN_ROW + "\n";
  // Starts at 3 because the double line already gave rows 1 and 2. Rows 3 to 13 are 11 lines, and
  // 1 + 2 + 11 + 1 makes 15 rows.
  for (int k = 3; k < BOARD_H - 1; k++) forty += std::string(OPEN_ROW) + "\n";
  forty += std::string(WALL_ROW) + "\n" + COUNTS + "\n";
  // The second line is 21 characters long. The first 20 are row 1, and the '.' left over at column
  // 21 begins row 2, which ends after one character.
  std::string twenty_one = std::string(WALL_ROW) + "\n" + OPEN_ROW + ".\n";
  for (int k = 2; k < BOARD_H; k++) twenty_one += std::string(OPEN_ROW) + "\n";
  twenty_one += COUNTS;
  // This text and label_only both hold counts 0 to 11 in full, so the missing one has index 12. A
  // label with no number behind it does not make a count.
  const std::string no_last_count = level_text({}, "e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11");
  const std::string label_only = level_text({}, "e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d");
  // The reader takes a digit as a label, so the numbers pair up: 0 with 1, 2 with 3, up to 8 with
  // 9, which is five counts. Then 10, 11 and 12 are each a label 1 with a one-digit number. That
  // makes eight, and the text ends where index 8 should stand.
  const std::string unlabelled = level_text({}, "0 1 2 3 4 5 6 7 8 9 10 11 12");
  return {
      {"empty file", "", 0, LEVEL_STOP_END, LEVEL_PART_NONE, 0, {1, 1}, -1, -1},
      {"blanks only", " \n\t\r\n\v\f  \n", 0, LEVEL_STOP_END, LEVEL_PART_NONE, 0, {4, 1}, -1, -1},
      {"one level", one, 1, LEVEL_STOP_END, LEVEL_PART_NONE, 0, {17, 1}, -1, -1},
      {"empty lines between levels", "\n\n" + one + "\n\n\n" + one + "\n", 2, LEVEL_STOP_END,
       LEVEL_PART_NONE, 0, {0, 0}, -1, -1},
      {"windows line ends", repeat(std::string(WALL_ROW) + "\r\n", 15) + COUNTS + "\r\n", 1,
       LEVEL_STOP_END, LEVEL_PART_NONE, 0, {0, 0}, -1, -1},
      {"rows on one line", all_on_one_line, 1, LEVEL_STOP_END, LEVEL_PART_NONE, 0, {0, 0}, -1, -1},
      {"40-character run is two rows", forty, 1, LEVEL_STOP_END, LEVEL_PART_NONE, 0, {0, 0}, -1, -1},
      {"13th count missing", one + one + no_last_count, 2, LEVEL_STOP_COUNT_MISSING,
       LEVEL_PART_COUNT, 12, {49, 1}, -1, -1},
      {"last label without its number", one + label_only, 1, LEVEL_STOP_COUNT_MISSING,
       LEVEL_PART_COUNT, 12, {33, 1}, -1, -1},
      {"counts without labels", unlabelled, 0, LEVEL_STOP_COUNT_MISSING, LEVEL_PART_COUNT, 8,
       {17, 1}, -1, -1},
      {"count label not followed by a number", level_text({}, "e0 w1 b2 s3 k x m5"), 0,
       LEVEL_STOP_COUNT_MALFORMED, LEVEL_PART_COUNT, 4, {16, 15}, -1, 'x'},
      {"sign not followed by digits", level_text({}, "e0 w- 1"), 0, LEVEL_STOP_COUNT_MALFORMED,
       LEVEL_PART_COUNT, 1, {16, 6}, -1, ' '},
      {"truncated inside the rows", one + WALL_ROW + "\n" + OPEN_ROW + "\n", 1,
       LEVEL_STOP_ROW_MISSING, LEVEL_PART_ROW, 2, {19, 1}, -1, -1},
      {"19-character row", one + level_text({"#.................#"}), 1, LEVEL_STOP_ROW_SHORT,
       LEVEL_PART_ROW, 1, {18, 1}, 19, -1},
      {"upper-case letter", one + level_text({"#.......L..........#"}), 1, LEVEL_STOP_UPPER_CASE,
       LEVEL_PART_ROW, 1, {18, 9}, -1, 'L'},
      {"foreign character", one + one + level_text({"#..................#", "#....?.............#"}), 2,
       LEVEL_STOP_BAD_CHARACTER, LEVEL_PART_ROW, 2, {35, 6}, -1, '?'},
      {"bad character in the first row", "###########X########\n", 0, LEVEL_STOP_UPPER_CASE,
       LEVEL_PART_ROW, 0, {1, 12}, -1, 'X'},
      {"21-character run leaves a 1-character row", twenty_one, 0, LEVEL_STOP_ROW_SHORT,
       LEVEL_PART_ROW, 2, {2, 21}, 1, -1},
      {"garbage after the last level", one + "the end\n", 1, LEVEL_STOP_BAD_CHARACTER,
       LEVEL_PART_ROW, 0, {17, 1}, -1, 't'},
  };
}

class LevelFileCases : public testing::TestWithParam<CASE> {};

TEST_P(LevelFileCases, ReadsCompleteLevelsAndStopsWhereExpected)
{
  const CASE &c = GetParam();
  READ r;
  read_text(c.text, &r);
  // The count, the linked list and the info records must agree on the number of complete levels.
  EXPECT_EQ(r.count, c.levels);
  EXPECT_EQ(list_length(r.head), c.levels);
  EXPECT_EQ(int(r.report.levels.size()), c.levels);
  EXPECT_EQ(r.report.stop, c.stop);
  EXPECT_EQ(r.report.level, c.levels);
  EXPECT_EQ(r.report.part, c.part);
  if (c.part != LEVEL_PART_NONE) {
    EXPECT_EQ(r.report.index, c.index);
  }
  if (c.where.line) {
    EXPECT_EQ(r.report.where.line, c.where.line);
    EXPECT_EQ(r.report.where.column, c.where.column);
  }
  if (c.length >= 0) {
    EXPECT_EQ(r.report.length, c.length);
  }
  if (c.character >= 0) {
    EXPECT_EQ(r.report.character, c.character);
  }
  unload_levels(r.head);
}

INSTANTIATE_TEST_SUITE_P(Texts, LevelFileCases, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<CASE> &info) {
                           // gtest accepts only letters, digits and underscores in these names,
                           // and they must differ within the suite. Two case names that differ
                           // only in punctuation would therefore clash. The cast matters because
                           // isalnum is undefined for a negative char.
                           std::string n;
                           for (const char *p = info.param.name; *p; p++)
                             n += isalnum((unsigned char)*p) ? *p : '_';
                           return n;
                         });

TEST(LevelFile, EveryCellCharacterHasItsCode)
{
  READ r;
  // The 13 characters after the first '#' are one of each kind, and expected lists their codes in
  // the same order, starting at cell 1 of row 1.
  read_text(level_text({"#.#%/\\*^xolrud.....#"}), &r);
  ASSERT_EQ(r.count, 1);
  const int expected[] = {CELL_EMPTY, CELL_WALL, CELL_BRICK, CELL_DEFLECT_UP_RIGHT,
                          CELL_DEFLECT_DOWN_RIGHT, CELL_BOMB, CELL_RAMP, CELL_PIT, CELL_HOLE,
                          CELL_BALL_LEFT, CELL_BALL_RIGHT, CELL_BALL_UP, CELL_BALL_DOWN};
  for (int i = 0; i < 13; i++) EXPECT_EQ(r.head->grid[BOARD_W + 1 + i], expected[i]) << "cell " << i;
  for (int k = 0; k < TILE_KINDS; k++) EXPECT_EQ(r.head->tile_count[k], k);
  unload_levels(r.head);
}

TEST(LevelFile, BorderBecomesWallAndRawGridKeepsWhatWasWritten)
{
  std::vector<std::string> rows(BOARD_H, OPEN_ROW);
  rows[0] = "...o................";
  rows[5] = "o.....o............d";
  rows[14] = "lrud................";
  READ r;
  read_text(rows_text(rows), &r);
  ASSERT_EQ(r.count, 1);
  const LEVEL *l = r.head;
  for (int y = 0; y < BOARD_H; y++) {
    for (int x = 0; x < BOARD_W; x++) {
      bool border = x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1;
      // The hole at (6, 5) is the one inside cell that is not floor. The other holes and the balls
      // were written on the border, where grid must show wall while raw keeps the code.
      int expected = border ? CELL_WALL : (x == 6 && y == 5) ? CELL_HOLE : CELL_EMPTY;
      EXPECT_EQ(l->grid[x + BOARD_W * y], expected) << "(" << x << ", " << y << ")";
    }
  }
  const LEVEL_INFO &info = r.report.levels[0];
  EXPECT_EQ(info.raw[3], CELL_HOLE);
  EXPECT_EQ(info.raw[BOARD_W * 5], CELL_HOLE);
  EXPECT_EQ(info.raw[BOARD_W * 5 + 19], CELL_BALL_DOWN);
  EXPECT_EQ(info.raw[BOARD_W * 14 + 1], CELL_BALL_RIGHT);
  EXPECT_EQ(info.raw[BOARD_W * 5 + 1], CELL_EMPTY);
  unload_levels(r.head);
}

TEST(LevelFile, CountsAreStoredAsRead)
{
  struct {
    const char *counts;
    int kind;
    int value;
    bool clamped;
  } table[] = {
      {"e-5 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d12", 0, -5, false},
      {"e+7 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d12", 0, 7, false},
      {"e 0 w  \n 42 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d12", 1, 42, false},
      // A digit as the label takes the first digit; the rest is the number.
      {"e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 123", 12, 23, false},
      {"e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 -3", 12, 3, false},
      {"e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d2147483647", 12, INT_MAX, false},
      {"e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d-2147483648", 12, INT_MIN, false},
      {"e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d2147483648", 12, INT_MAX, true},
      {"e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d-99999999999999999999999", 12, INT_MIN, true},
  };
  // Each entry reads a whole level and looks at one of its counts. The flag tells a number out of
  // range from the limit itself: 2147483647 and 2147483648 both give INT_MAX, but only the second
  // is marked as clamped.
  for (const auto &t : table) {
    READ r;
    read_text(level_text({}, t.counts), &r);
    ASSERT_EQ(r.count, 1) << t.counts;
    EXPECT_EQ(r.head->tile_count[t.kind], t.value) << t.counts;
    EXPECT_EQ(r.report.levels[0].count_clamped[t.kind], t.clamped) << t.counts;
    unload_levels(r.head);
  }
}

TEST(LevelFile, ReportsWhereEveryRowAndCountStands)
{
  const std::string one = level_text();
  READ r;
  read_text(one + "\n" + one, &r);
  ASSERT_EQ(r.count, 2);
  const LEVEL_INFO &second = r.report.levels[1];
  for (int k = 0; k < BOARD_H; k++) {
    EXPECT_EQ(second.row[k].line, 18 + k);
    EXPECT_EQ(second.row[k].column, 1);
    EXPECT_FALSE(second.row_joined[k]);
  }
  EXPECT_EQ(second.count[0].line, 33);
  EXPECT_EQ(second.count[0].column, 1);
  EXPECT_EQ(second.number[0].column, 2);
  EXPECT_EQ(second.count[12].column, 39);
  EXPECT_EQ(second.number[12].column, 40);
  unload_levels(r.head);
}

TEST(LevelFile, RowsJoinedToThePreviousWordAreFlagged)
{
  // The 40-character run gives rows 1 and 2; a count glued to the next level's first row joins it.
  std::string text = std::string(WALL_ROW) + "\n" + OPEN_ROW + OPEN_ROW + "\n";
  for (int k = 3; k < BOARD_H; k++) text += std::string(OPEN_ROW) + "\n";
  // The number of d12 ends at the first '#', so this level is complete and the wall row becomes
  // row 0 of a second one. The text stops there, which is why a row is missing and the flag is
  // looked up in partial.
  text += std::string("e0 w1 b2 s3 k4 m5 r6 p7 h8 l9 r10 u11 d12") + WALL_ROW + "\n";
  READ r;
  read_text(text, &r);
  ASSERT_EQ(r.count, 1);
  const LEVEL_INFO &info = r.report.levels[0];
  EXPECT_FALSE(info.row_joined[1]);
  EXPECT_TRUE(info.row_joined[2]);
  EXPECT_EQ(info.row[2].line, 2);
  EXPECT_EQ(info.row[2].column, 21);
  EXPECT_FALSE(info.row_joined[3]);
  EXPECT_EQ(r.report.stop, LEVEL_STOP_ROW_MISSING);
  EXPECT_TRUE(r.report.partial.row_joined[0]);
  unload_levels(r.head);
}

TEST(LevelFile, DroppedLevelIsShownInThePartialInfo)
{
  READ r;
  read_text(level_text({"#..o...............#", "#...?..............#"}), &r);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.head, nullptr);
  // Row 1 was read before the '?' in row 2 stopped the reader, so its hole is kept here although
  // no level reached the list.
  EXPECT_EQ(r.report.partial.raw[BOARD_W + 3], CELL_HOLE);
  EXPECT_EQ(r.report.partial.row[2].line, 3);
}

class LevelFileOnDisk : public testing::Test {
 protected:
  std::string path = scratch_path("levels.txt");
  void write(const std::string &text)
  {
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
};

TEST_F(LevelFileOnDisk, LoadsInFileOrder)
{
  // The labels are all 'a', since the order of the counts decides their kind and not the letter.
  // The first count, 1 to 3, tells the levels apart. The single row at the end is an unfinished
  // fourth level, which must not cost the three before it.
  write(level_text({}, "a1 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0") +
        level_text({}, "a2 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0") +
        level_text({}, "a3 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0 a0") + WALL_ROW);
  int count = -1;
  LEVEL *head = load_levels(path.c_str(), &count);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(list_length(head), 3);
  EXPECT_EQ(head->tile_count[0], 1);
  EXPECT_EQ(head->next->tile_count[0], 2);
  EXPECT_EQ(head->next->next->tile_count[0], 3);
  unload_levels(head);
}

TEST_F(LevelFileOnDisk, FileThatCannotBeOpenedGivesNoLevel)
{
  int count = -1;
  EXPECT_EQ(load_levels((path + ".missing").c_str(), &count), nullptr);
  EXPECT_EQ(count, 0);
  // Set back to -1 so that the 0 expected below comes from the second call and is not left over
  // from the first.
  count = -1;
  EXPECT_EQ(load_levels(scratch_dir().c_str(), &count), nullptr);  // a directory
  EXPECT_EQ(count, 0);
}

// Freeing from any record frees the whole list once: the sanitized run reports a leak or a
// double free.
TEST_F(LevelFileOnDisk, UnloadFromAnyRecordFreesEverything)
{
  write(repeat(level_text(), 5));
  // Each unload frees all five records, so every starting point needs a fresh load. Starting in
  // the middle shows that the list is freed in both directions.
  for (int from = 0; from < 5; from++) {
    int count = 0;
    LEVEL *l = load_levels(path.c_str(), &count);
    ASSERT_EQ(count, 5);
    for (int i = 0; i < from; i++) l = l->next;
    unload_levels(l);
  }
  // An empty list is a valid argument, and the cases above that read no level rely on it.
  unload_levels(nullptr);
}

// The running board's own characters are written in traces and tests but never read from a level
// file; a level file that holds one is refused, as any other stray character is.
TEST(BoardAlphabet, EachCodeHasOneCharacterAndOnlyTileKindsAreLevelCells)
{
  const struct {
    char c;
    int code;
  } table[] = {
    {'.', CELL_EMPTY}, {'#', CELL_WALL}, {'%', CELL_BRICK}, {'/', CELL_DEFLECT_UP_RIGHT},
    {'\\', CELL_DEFLECT_DOWN_RIGHT}, {'*', CELL_BOMB}, {'^', CELL_RAMP}, {'x', CELL_PIT},
    {'o', CELL_HOLE}, {'l', CELL_BALL_LEFT}, {'r', CELL_BALL_RIGHT}, {'u', CELL_BALL_UP},
    {'d', CELL_BALL_DOWN}, {'L', CELL_BALL_LEFT_HELD}, {'R', CELL_BALL_RIGHT_HELD},
    {'U', CELL_BALL_UP_HELD}, {'D', CELL_BALL_DOWN_HELD}, {'O', CELL_HOLE_FILLED},
    {'0', CELL_EXPLOSION}, {'1', CELL_EXPLOSION + 1}, {'2', CELL_EXPLOSION + 2}, {'3', CELL_EXPLOSION + 3},
    {'4', CELL_DETONATING}, {'5', CELL_DETONATING + 1}, {'6', CELL_DETONATING + 2},
    {'7', CELL_DETONATING + 3},
  };
  // Ties the table to the enum: a new cell code without an entry here stops the build.
  static_assert(sizeof table / sizeof table[0] == CELL_CODES, "every cell code");
  for (const auto &t : table) {
    SCOPED_TRACE(std::string("'") + t.c + "'");
    EXPECT_EQ(board_cell_code(t.c), t.code);
    EXPECT_EQ(board_cell_char(t.code), t.c);
    // Codes from TILE_KINDS up belong to the running board. 'L' therefore has a board code, but
    // the level lookup gives -1 for it and 0 on the way back.
    EXPECT_EQ(level_cell_code(t.c), t.code < TILE_KINDS ? t.code : -1);
    EXPECT_EQ(level_cell_char(t.code), t.code < TILE_KINDS ? t.c : 0);
  }
  // 256 + '#' would pass for a wall if the argument were cut to eight bits, and -1 is the usual
  // value of EOF.
  const int strays[] = {0, ' ', '\t', '\n', 'A', 'X', '8', '?', 0xe9, 256 + '#', -1};
  for (int c : strays) {
    EXPECT_EQ(board_cell_code(c), -1) << c;
    EXPECT_EQ(level_cell_code(c), -1) << c;
  }
  for (int code : {-1, int(CELL_CODES), 255}) EXPECT_EQ(board_cell_char(code), 0) << code;
}

TEST(BoardAlphabet, GridFromRowsReadsWholeBoardsOnly)
{
  std::vector<std::string> rows(BOARD_H, OPEN_ROW);
  rows[0] = rows[BOARD_H - 1] = WALL_ROW;
  rows[3] = "#r.^..L0O7........d#";
  struct CASE {
    const char *name;
    int row;
    const char *text;  // replaces rows[row]; nullptr leaves the board as it is
    bool ok;
  } cases[] = {
    {"the board", 0, nullptr, true},
    {"a short row", 7, "#.................#", false},
    {"a long row", 7, "#...................#", false},
    {"a stray character in the last cell", BOARD_H - 1, "###################?", false},
    {"a blank inside a row", 7, "#........ .........#", false},
    {"a missing row", 9, "", false},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> r = rows;
    // The board is right except for this one row, so a refusal can only come from it.
    if (c.text) r[c.row] = c.text;
    // These point into the strings of r, so r must not change while p is in use.
    const char *p[BOARD_H];
    for (int y = 0; y < BOARD_H; y++) p[y] = r[y].c_str();
    unsigned char grid[BOARD_CELLS];
    ASSERT_EQ(grid_from_rows(p, grid), c.ok);
    if (!c.ok) continue;
    const int want[] = {CELL_BALL_RIGHT, CELL_EMPTY, CELL_RAMP, CELL_EMPTY, CELL_EMPTY, CELL_BALL_LEFT_HELD,
                        CELL_EXPLOSION, CELL_HOLE_FILLED, CELL_DETONATING + 3};
    // Cells 1 to 9 of row 3 include codes that only a running board has, so the function must go
    // by the board alphabet and not by the level one.
    for (int i = 0; i < 9; i++) EXPECT_EQ(grid[1 + i + BOARD_W * 3], want[i]) << i;
    EXPECT_EQ(grid[18 + BOARD_W * 3], CELL_BALL_DOWN);
    EXPECT_EQ(grid[0], CELL_WALL);
    EXPECT_EQ(grid[BOARD_CELLS - 1], CELL_WALL);
    EXPECT_EQ(grid[5 + BOARD_W * 7], CELL_EMPTY);
  }
}

}  // namespace
