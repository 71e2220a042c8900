// orvane-levels within its bounds: a search that would outgrow the memory bound stops there and
// says so, extreme stocks cost no more than any other, and a level file is read as a stream no
// further than the loader goes. Each run is capped from outside (address space, CPU time), so that
// a tool that ignored its bound would be killed instead of passing slowly.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// The sanitized build reserves far more address space than any cap would leave it: there the
// caps on address space are left off (the CPU caps stay), and the case that takes its bound from
// one is skipped.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_CAPS = false;
#else
constexpr bool ADDRESS_CAPS = true;
#endif

// Limits set in the child before the tool starts.
CHILD_OPTIONS capped(rlim_t address_space, rlim_t cpu_seconds)
{
  CHILD_OPTIONS o;
  o.before_exec = [=] {
    struct rlimit as = {address_space, address_space}, cpu = {cpu_seconds, cpu_seconds};
    if (ADDRESS_CAPS) setrlimit(RLIMIT_AS, &as);
    setrlimit(RLIMIT_CPU, &cpu);
  };
  return o;
}

constexpr rlim_t MB = 1 << 20;

// An open board with a row of 18 holes and 9 of every tile: no set of a few tiles solves it, and
// the sets to try grow without end.
std::string open_board_text()
{
  std::vector<CELL_CHAR> holes;
  for (int x = 1; x <= 18; x++) holes.push_back({x, 7, 'o'});
  std::string stock;
  for (int k = 0; k < TILE_KINDS; k++) stock += std::string(1, level_cell_char(k)) + "9";
  return level_text(board(holes), counts(stock));
}

// A ball, a hole, and the given count for every kind.
std::string stock_text(const std::string &count)
{
  std::string counts_line;
  for (int k = 0; k < TILE_KINDS; k++) counts_line += std::string(k ? " " : "") + level_cell_char(k) + " " + count;
  return level_text(board({{1, 1, 'r'}, {9, 7, 'o'}}), counts_line);
}

bool has(const std::string &text, const std::string &part)
{
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(Bounds, SearchesStopAtTheMemoryBoundAndSaySo)
{
  std::string file = scratch_file("open.txt", open_board_text());
  struct CASE {
    const char *name;
    std::vector<std::string> args;
    rlim_t address_space;
    const char *says;  // on stdout
  } cases[] = {
    {"solve", {"solve", file, "--max-memory", "64M", "--jobs", "2"}, 768 * MB,
     "level 1: stopped at the memory bound (64 MB) after "},
    {"rate", {"rate", file, "--max-memory", "64M", "--trials", "0", "--jobs", "2"}, 768 * MB,
     "(not proven: memory bound)"},
    // Without --max-memory the bound is half of the address space the process may have.
    {"solve under a process limit", {"solve", file, "--jobs", "2"}, 256 * MB, "stopped at the memory bound (128 MB)"},
    {"generate", {"generate", file, "--max-memory", "64M", "--attempts", "2", "--jobs", "2", "--min-tiles", "8",
                  "--max-runs", "1000000000"}, 768 * MB, ""},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    if (!ADDRESS_CAPS && std::find(c.args.begin(), c.args.end(), "--max-memory") == c.args.end())
      continue;
    CHILD r = run_child(c.args, capped(c.address_space, 120));
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, c.says)) << r.out;
  }
  expect_usage_errors({{"solve", file, "--max-memory"},
                       {"solve", file, "--max-memory", "1023K"},
                       {"rate", file, "--max-memory", "64X"},
                       {"generate", "--max-memory", "-5M"},
                       {"check", file, "--max-memory", "2000000G"}});
}

// A stock at either end of an int, or 10^8 walls, is as cheap to rate, check and change as a
// small one: random trials put down no more pieces of a kind than there are cells.
TEST(Bounds, ExtremeStocksCostNoMoreThanSmallOnes)
{
  struct CASE {
    const char *name;
    std::string count;
  } cases[] = {{"INT_MAX", std::to_string(INT_MAX)}, {"INT_MIN", std::to_string(INT_MIN)}, {"10^8", "100000000"}};
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = scratch_file("stock.txt", stock_text(c.count));
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"rate", file, "--trials", "50", "--max-tiles", "2", "--jobs", "2"},
          std::vector<std::string>{"generate", file, "--attempts", "8", "--count", "1", "--max-runs", "2000", "--jobs", "2"},
          std::vector<std::string>{"check", file}}) {
      SCOPED_TRACE(args[0]);
      CHILD r = run_child(args, capped(512 * MB, 60));
      EXPECT_EQ(r.signal, 0) << r.err;
      EXPECT_GE(r.status, 0);
      EXPECT_LE(r.status, 1) << r.err;
    }
  }
}

// check and the other commands read a level file once, as a stream: from a pipe as from the file,
// and from an endless or huge file no further than loading goes.
TEST(Bounds, LevelFilesAreReadAsAStreamNoFurtherThanTheLoaderGoes)
{
  std::string level = level_text(board({{2, 7, 'r'}, {12, 7, 'o'}, {7, 7, '#'}}), counts(".1"));
  std::string three = scratch_file("three.txt", level + level + level);
  std::string sparse = scratch_path("sparse.txt");
  ASSERT_EQ(truncate(scratch_file("sparse.txt", "").c_str(), off_t(20) << 30), 0);
  struct CASE {
    const char *name;
    std::string command;  // a shell command line; TOOL stands for the program
    int status;
    const char *says;
  } cases[] = {
    {"check from a pipe", "cat " + shell_quote(three) + " | TOOL check /dev/stdin", 0, "levels: 3\n"},
    {"solve from a pipe", "cat " + shell_quote(three) + " | TOOL solve /dev/stdin --max-tiles 1 --jobs 2", 0,
     "solved 3 of 3 levels"},
    {"rate from a pipe", "cat " + shell_quote(three) + " | TOOL rate /dev/stdin --trials 0 --jobs 2", 0, "rated 3 levels"},
    {"check of /dev/zero", "TOOL check /dev/zero", 2, "levels: 0\n/dev/zero:1:1: level 1: row 1 holds the byte 0x00"},
    {"check of a sparse 20 GB file", "TOOL check " + shell_quote(sparse), 2, "levels: 0\n"},
    {"solve of /dev/zero", "TOOL solve /dev/zero", 2, ""},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = c.command;
    line.replace(line.find("TOOL"), 4, shell_quote(LEVELS_TOOL));
    // The shell runs under the caps, and so does the tool it starts.
    std::string capped_line = (ADDRESS_CAPS ? "ulimit -v " + std::to_string(512 * 1024) + "; " : std::string()) +
                              "ulimit -t 60; " + line + " 2>/dev/null";
    FILE *p = popen(capped_line.c_str(), "r");
    ASSERT_NE(p, nullptr);
    CHILD r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_TRUE(has(r.out, c.says)) << r.out;
  }
}

// A file longer than the bound lets a command read is reported where reading stopped, never
// loaded in part as if it ended there.
TEST(Bounds, AFileBeyondTheBoundIsRefusedWhereReadingStopped)
{
  std::string level = level_text(board({{2, 7, 'r'}, {12, 7, 'o'}}), counts(".1"));
  std::string many;
  for (int i = 0; i < 200; i++) many += level;  // some 65 KB: more than 1M / 32
  std::string file = scratch_file("many.txt", many);
  CHILD check = run_child({"check", file, "--max-memory", "1M"});
  EXPECT_EQ(check.status, 2);
  EXPECT_TRUE(has(check.out, "reading stops here at the memory bound (1 MB, --max-memory sets it)")) << check.out;
  EXPECT_FALSE(has(check.out, "levels: 200")) << check.out;
  for (const char *command : {"solve", "rate", "generate"}) {
    SCOPED_TRACE(command);
    CHILD r = run_child({command, file, "--max-memory", "1M"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, "is larger than the memory bound lets it read")) << r.err;
  }
  // With room for it the same file loads whole.
  EXPECT_TRUE(has(run_child({"check", file, "--max-memory", "8M"}).out, "levels: 200\n"));
}
