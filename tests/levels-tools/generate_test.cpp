// orvane-levels generate: what it writes is a sound level file that meets the request, the same
// for the same seed whatever the threads, and a bad request is refused.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "levels.h"
#include "tool_run.h"

namespace {

// The fields of one rate line: "level N: tiles T, solutions K, runs R, random W/T (P%), ...".
struct RATE_LINE {
  int tiles = -1;
  long solutions = -1;
  int random = -1;
};

RATE_LINE rate_of(const std::string &line)
{
  RATE_LINE r;
  size_t t = line.find(": tiles "), s = line.find(", solutions "), w = line.find(", random ");
  if (t == std::string::npos || s == std::string::npos || w == std::string::npos) return r;
  r.tiles = atoi(line.c_str() + t + 8);
  r.solutions = atol(line.c_str() + s + 12);
  r.random = atoi(line.c_str() + w + 9);
  return r;
}

std::vector<std::string> lines_starting(const std::string &out, const std::string &head)
{
  std::vector<std::string> v;
  for (size_t at = 0; (at = out.find(head, at)) != std::string::npos; at++)
    if (at == 0 || out[at - 1] == '\n') v.push_back(out.substr(at, out.find('\n', at) - at));
  return v;
}

// One level of two tiles with many smallest solutions: changed in a few places it gives others.
// Each test writes its own copy, as tests run side by side.
std::string source_file(const std::string &name)
{
  return scratch_file(
      name,
      level_text(board({{2, 7, 'r'}, {12, 7, '#'}, {17, 7, 'x'}, {12, 3, 'o'}, {6, 9, '%'}, {9, 4, '#'}, {15, 2, '#'},
                         {4, 11, '/'}}),
                 counts(".1#1/1\\1")));
}

}  // namespace

TEST(Generate, WritesSoundLevelsThatMeetTheRequest)
{
  struct CASE {
    const char *name;
    std::vector<std::string> args;
    int min_tiles, max_solutions;
  };
  std::string source = source_file("generate_source.txt");
  const CASE cases[] = {
    {"random boards", {"--count", "2", "--min-tiles", "2", "--max-solutions", "2", "--max-runs", "20000"}, 2, 2},
    {"changed levels of a file", {source, "--count", "2", "--min-tiles", "2", "--max-solutions", "1", "--max-runs", "20000"},
     2, 1},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"generate", "--attempts", "400", "--jobs", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    TOOL_OUTPUT g = run_tool(args);
    ASSERT_EQ(g.status, 0) << g.out;
    std::string file = scratch_file("generated.txt", g.out);
    int n = 0;
    unload_levels(load_levels(file.c_str(), &n));
    EXPECT_EQ(n, 2);
    int a = 0;
    LEVEL *both = load_levels(file.c_str(), &a);
    ASSERT_EQ(a, 2);
    EXPECT_TRUE(memcmp(both->grid, both->next->grid, BOARD_CELLS) ||
                memcmp(both->tile_count, both->next->tile_count, sizeof both->tile_count))
        << "the same level twice";
    unload_levels(both);
    // check has nothing to say: it loads whole, has holes and balls enough, is not solved as loaded.
    TOOL_OUTPUT check = run_tool({"check", file});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "levels: 2\n");
    TOOL_OUTPUT rate = run_tool({"rate", file});
    EXPECT_EQ(rate.status, 0) << rate.out;
    for (const std::string &line : lines_starting(rate.out, "level ")) {
      SCOPED_TRACE(line);
      RATE_LINE r = rate_of(line);
      EXPECT_GE(r.tiles, c.min_tiles);
      EXPECT_GE(r.solutions, 1);
      EXPECT_LE(r.solutions, c.max_solutions);
      EXPECT_LE(r.random * 1000, 5 * 2000);  // at most 0.5% of the 2000 tries
    }
    for (int level = 1; level <= n; level++)
      EXPECT_NE(run_tool({"run", file, "--level", std::to_string(level)}).last.rfind("solved", 0), 0u);
  }
}

TEST(Generate, SameSeedSameLevelsWhateverTheThreads)
{
  std::vector<std::string> base = {"generate", source_file("generate_seed_source.txt"), "--count", "2", "--min-tiles", "2",
                                   "--max-solutions", "6", "--max-runs", "3000", "--attempts", "300"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = base;
    a.insert(a.end(), more.begin(), more.end());
    return run_tool(a);
  };
  TOOL_OUTPUT one = with({"--jobs", "1"}), four = with({"--jobs", "4"}), other = with({"--seed", "12345"});
  EXPECT_EQ(one.status, 0);
  EXPECT_FALSE(one.out.empty());
  EXPECT_EQ(one.out, four.out);
  EXPECT_NE(one.out, other.out);
}

TEST(Generate, FewerThanAskedAndBadCommandLines)
{
  // Nothing on a board this small a stock can need ten tiles: the attempts run out.
  TOOL_OUTPUT none = run_tool({"generate", "--min-tiles", "10", "--attempts", "4", "--max-runs", "2000"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  const std::vector<std::vector<std::string>> bad = {
    {"generate", "--min-tiles", "0"},
    {"generate", "--min-tiles"},
    {"generate", "--max-solutions", "none"},
    {"generate", "--count", "0"},
    {"generate", "--seed", "-1"},
    {"generate", "--attempts", "0"},
    {"generate", "--max-random", "101"},
    {"generate", "--max-random", "-1"},
    {"generate", "--time-limit", "0"},
    {"generate", "--jobs", "0"},
    {"generate", "--frobnicate"},
    {"generate", "a.txt", "b.txt"},
    {"generate", std::string(SCRATCH_DIR) + "/no-such-file.txt"},
  };
  expect_usage_errors(bad);
  TOOL_OUTPUT help = run_tool({"generate", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--min-tiles N"), std::string::npos);
}

// The time limit stops the boards being tried, deep in their searches and random placements, not
// only the start of new ones: asked for levels no board this small can give, with runs to spare,
// it still ends soon after the limit (a CPU cap far above it kills a run that does not).
TEST(Generate, TheTimeLimitStopsTheBoardsBeingTried)
{
  CHILD_OPTIONS capped;
  capped.before_exec = [] {
    struct rlimit cpu = {60, 60};
    setrlimit(RLIMIT_CPU, &cpu);
  };
  CHILD r = run_child({"generate", "--time-limit", "1", "--count", "10000", "--min-tiles", "20", "--attempts",
                       "10000000", "--max-runs", "1000000000", "--jobs", "2"},
                      capped);
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("(time limit reached)"), std::string::npos) << r.err;
}
