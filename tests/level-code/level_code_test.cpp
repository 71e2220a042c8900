// Level codes: what a link carries must come back as the same level, and anything else must be
// refused with a reason the player can act on.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level_code.h"
#include "levels.h"
#include "tool_run.h"

// Encodes levels to text with level_code_encode, decodes them again and compares the board and the
// tile counts, then feeds the decoder altered, shortened and hand-built codes and checks the
// reason it gives. Levels come from the shipped file through shipped_levels or are made at the
// limits by level_with. A refusal is turned into plain text by decode_error, so that tests can
// search it. The last test takes the same path through the link command, cutting the code out of
// the printed address. This alphabet serves both to check the characters of a code and to supply
// the wrong ones.
static const char URL_SAFE[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

static std::vector<LEVEL> shipped_levels()
{
  int n = 0;
  LEVEL *head = load_levels(SHIPPED_LEVELS, &n);
  std::vector<LEVEL> out;
  // Copied before the list is unloaded. The copies' next and prev still point into that list, so
  // only the grid and the counts may be used afterwards.
  for (LEVEL *l = head; l; l = l->next) out.push_back(*l);
  unload_levels(head);
  return out;
}

static void expect_same_level(const LEVEL &a, const LEVEL &b)
{
  // The links are left out of the comparison, as they belong to a list and not to the level's
  // content.
  EXPECT_EQ(0, memcmp(a.grid, b.grid, sizeof a.grid));
  for (int k = 0; k < TILE_KINDS; k++) EXPECT_EQ(a.tile_count[k], b.tile_count[k]) << "count " << k;
}

// A level with walls round the edge and the given inner cells, row by row.
static LEVEL level_with(int (*cell)(int x, int y), const std::vector<int> &counts)
{
  LEVEL l = {};
  for (int y = 0; y < BOARD_H; y++)
    for (int x = 0; x < BOARD_W; x++) {
      bool border = x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1;
      // The function is asked only for inner cells, so its x and y start at 1, not 0.
      l.grid[x + BOARD_W * y] = static_cast<unsigned char>(border ? CELL_WALL : cell(x, y));
    }
  // A short list is repeated over the kinds: {0} gives zero to all of them, and with seven counts
  // kind 7 gets the first one again.
  for (int k = 0; k < TILE_KINDS; k++) l.tile_count[k] = counts[k % counts.size()];
  return l;
}

static std::string decode_error(const std::string &code)
{
  LEVEL l;
  std::string why;
  // The marker stands where a reason would, so a code accepted by mistake fails the search for a
  // reason and shows up in the output.
  if (level_code_decode(code, &l, &why)) return "(accepted)";
  return why;
}

TEST(LevelCode, EveryShippedLevelComesBackAsLoaded)
{
  std::vector<LEVEL> levels = shipped_levels();
  // Without this, a level file that failed to load would let the loop pass with nothing tested.
  ASSERT_GT(levels.size(), 10u);
  for (size_t i = 0; i < levels.size(); i++) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    std::string code = level_code_encode(levels[i]);
    EXPECT_LE(code.size(), size_t(LEVEL_CODE_MAX_LENGTH));
    EXPECT_EQ(code[0], '0' + LEVEL_CODE_VERSION);
    EXPECT_EQ(code.find_first_not_of(URL_SAFE, 1), std::string::npos) << code;
    LEVEL back;
    // The links are set to something other than null first, so that the null checks below prove
    // that decoding resets them.
    back.next = back.prev = &back;
    std::string why;
    ASSERT_TRUE(level_code_decode(code, &back, &why)) << why;
    expect_same_level(levels[i], back);
    EXPECT_EQ(back.next, nullptr);
    EXPECT_EQ(back.prev, nullptr);
  }
}

// The corners of the format: the longest runs and the shortest, every tile kind, counts at the
// ends of an int, the longest possible code.
TEST(LevelCode, BoardsAndCountsAtTheirLimitsComeBack)
{
  struct CASE {
    const char *name;
    // The inner cells are numbered without a gap by x + 18 * y, from 19 to 252. Dividing by 17
    // thus gives a run of 15 (19 to 33), twelve of 17, and 15 again (238 to 252), 234 cells in
    // all. With 1 + (x + y) % 12 neighbours differ even from one row's end to the next row's
    // start, so all runs have length one.
    int (*cell)(int x, int y);
    std::vector<int> counts;
  } cases[] = {
    {"empty board, no stock", [](int, int) { return 0; }, {0}},
    {"all walls", [](int, int) { return 1; }, {1}},
    {"every kind in turn", [](int x, int y) { return (x + 18 * y) % TILE_KINDS; }, {INT_MAX, INT_MIN, -1, 0, 1, 127, 128}},
    {"no two alike in a row", [](int x, int y) { return 1 + (x + y) % 12; }, {INT_MIN}},
    {"runs of 15, 16 and 17", [](int x, int y) { return ((x + 18 * y) / 17) % 2 ? 12 : 0; }, {16383, 16384, -64, -65}},
  };
  size_t longest = 0;
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    LEVEL level = level_with(c.cell, c.counts);
    std::string code = level_code_encode(level);
    longest = std::max(longest, code.size());
    LEVEL back;
    std::string why;
    ASSERT_TRUE(level_code_decode(code, &back, &why)) << why;
    expect_same_level(level, back);
  }
  EXPECT_LE(longest, size_t(LEVEL_CODE_MAX_LENGTH));
}

// What the reader does to a border cell (it becomes wall) the code does too: the border is not
// carried at all.
TEST(LevelCode, TheBorderIsAlwaysWall)
{
  // Taken with at(), so that an empty list throws and fails the test instead of reading past the
  // end.
  LEVEL level = shipped_levels().at(0);
  LEVEL odd = level;
  odd.grid[0] = CELL_HOLE;
  odd.grid[BOARD_CELLS - 1] = CELL_BALL_LEFT;
  EXPECT_EQ(level_code_encode(odd), level_code_encode(level));
}

// Any one character changed, anywhere, to anything, and any part cut off the end: refused, and
// never a crash (a sanitized build runs this too).
TEST(LevelCode, DamagedAndCutCodesAreRefused)
{
  std::vector<LEVEL> levels = shipped_levels();
  for (size_t i : {size_t(0), levels.size() / 2, levels.size() - 1}) {
    std::string code = level_code_encode(levels[i]);
    SCOPED_TRACE(code);
    // Starts after the version character, whose change is refused for another reason, tested in
    // ReasonsSayWhatIsWrong.
    for (size_t at = 1; at < code.size(); at++)
      for (const char *c = URL_SAFE; *c; c++) {
        if (*c == code[at]) continue;
        std::string bad = code;
        bad[at] = *c;
        LEVEL back;
        std::string why;
        ASSERT_FALSE(level_code_decode(bad, &back, &why)) << "changed at " << at << " to " << *c;
        EXPECT_NE(why.find("damaged"), std::string::npos) << why;
      }
    // Runs from the empty code to the one lacking only its last character. The wording may differ
    // with the length, so any of three reasons will do.
    for (size_t n = 0; n < code.size(); n++) {
      std::string why = decode_error(code.substr(0, n));
      EXPECT_NE(why, "(accepted)") << n;
      bool says_why = why.find("cut") != std::string::npos || why.find("empty") != std::string::npos ||
                      why.find("damaged") != std::string::npos;
      EXPECT_TRUE(says_why) << why;
    }
    EXPECT_NE(decode_error(code + "A").find("damaged"), std::string::npos);
  }
}

TEST(LevelCode, ReasonsSayWhatIsWrong)
{
  std::string good = level_code_encode(shipped_levels().at(0));
  struct CASE {
    // Messages count characters from 1: a '=' put after the first 10 is at character 11. Of a
    // two-byte UTF-8 letter the first byte, 0xc3, is named. The overlong code starts with 'A', no
    // version digit, yet must be refused for its length.
    std::string code, reason;
  } cases[] = {
    {"", "is empty"},
    {"level", "no Orvane level code"},
    {"2" + good.substr(1), "of version 2; this Orvane reads version 1"},
    {"9", "of version 9"},
    {good.substr(0, 10) + "=" + good.substr(11), "holds '=' at character 11"},
    {good.substr(0, 5) + " " + good.substr(6), "holds the byte 0x20 at character 6"},
    {good.substr(0, 5) + "\xc3\xa9" + good.substr(6), "holds the byte 0xc3 at character 6"},
    {good.substr(0, 12), "cut short"},
    {std::string(LEVEL_CODE_MAX_LENGTH + 1, 'A'), "too long"},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_NE(decode_error(c.code).find(c.reason), std::string::npos) << decode_error(c.code);
  }
}

// Bodies that no encoder writes, behind a right checksum: the board and the counts are still
// checked, as a code can be made by hand.
TEST(LevelCode, WellSealedButMalformedBodiesAreRefused)
{
  std::vector<unsigned char> floor(15, 0x0f);  // 15 runs of 16: 240 cells, six too many
  std::vector<unsigned char> board(14, 0x0f);  // 224 cells, then a run of 10
  // The high half of a board byte is the cell code and the low half the run length less one: 0x09
  // is ten cells of code 0, and 14 * 16 + 10 = 234.
  board.push_back(0x09);
  std::vector<unsigned char> counts(13, 0);
  auto join = [](std::vector<unsigned char> a, const std::vector<unsigned char> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<unsigned char> tile_13 = board;
  // Code 13 with the same run of ten: the board still has 234 cells, so only the cell code can be
  // at fault.
  tile_13.back() = 0xd9;
  std::vector<unsigned char> huge_count = join(board, counts);
  // The last count gives way to one of six bytes, while the twelve before it stay good, so the
  // reason must name count 13.
  huge_count.pop_back();
  for (int i = 0; i < 5; i++) huge_count.push_back(0xff);
  huge_count.push_back(0x01);
  struct CASE {
    const char *name;
    std::vector<unsigned char> body;
    const char *reason;
  } cases[] = {
    {"too many cells", join(floor, counts), "more than 234 cells"},
    {"a cell code beyond the tiles", join(tile_13, counts), "cell code 13"},
    {"a count beyond 32 bits", huge_count, "count 13 of 13 is missing or too large"},
    {"a count cut off", join(join(board, std::vector<unsigned char>(12, 0)), {0x80}), "count 13 of 13"},
    {"bytes after the counts", join(join(board, counts), {7}), "1 bytes follow"},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::string why = decode_error(level_code_wrap(c.body));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
  }
  // The counterpart to the cases: the same board and counts without a defect are accepted, so the
  // refusals above come from what each case changed.
  LEVEL sane;
  std::string why;
  EXPECT_TRUE(level_code_decode(level_code_wrap(join(board, counts)), &sane, &why)) << why;
}

TEST(LevelCode, LinkPrintsTheAddressOfALevel)
{
  std::vector<LEVEL> levels = shipped_levels();
  struct CASE {
    std::vector<std::string> args;
    std::string base;
    // The level's number counted from 1, as on the command line; with no --level the first is
    // expected.
    size_t level;
  } cases[] = {
    {{"link", SHIPPED_LEVELS}, "http://127.0.0.1:8000/", 1},
    {{"link", SHIPPED_LEVELS, "--level", "3"}, "http://127.0.0.1:8000/", 3},
    {{"link", "--level", std::to_string(levels.size()), SHIPPED_LEVELS, "--base", "https://example.org/orvane/"},
     "https://example.org/orvane/", levels.size()},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.args.back());
    TOOL_OUTPUT r = run_tool(c.args);
    ASSERT_EQ(r.status, 0);
    std::string prefix = c.base + "#level=";
    ASSERT_EQ(r.out.compare(0, prefix.size(), prefix), 0) << r.out;
    // The output cannot be empty here, as the prefix has already matched.
    ASSERT_EQ(r.out.back(), '\n');
    LEVEL back;
    std::string why;
    // What lies between the prefix and the final newline is the code; the - 1 drops that newline,
    // which the decoder would otherwise get as part of it.
    ASSERT_TRUE(level_code_decode(r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1), &back, &why)) << why;
    expect_same_level(levels[c.level - 1], back);
  }
  // Level numbers are tried just outside both ends, 0 and one past the last. A base with its own
  // '#' is refused, as the link adds the '#' that starts the fragment.
  expect_usage_errors({
    {"link"},
    {"link", SHIPPED_LEVELS, "--level", "0"},
    {"link", SHIPPED_LEVELS, "--level", std::to_string(levels.size() + 1)},
    {"link", SHIPPED_LEVELS, "--level"},
    {"link", SHIPPED_LEVELS, "--base", "http://x/#y"},
    {"link", SHIPPED_LEVELS, SHIPPED_LEVELS},
    {"link", SHIPPED_LEVELS, "--fast"},
    {"link", "/nonexistent/levels.txt"},
  });
}
