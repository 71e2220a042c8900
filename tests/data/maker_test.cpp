// The data-file maker: the same bytes on every run, and a clean refusal of a bad command line.
#include <gtest/gtest.h>
#include "scratch_dir.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs the DATMAKER program through the shell and judges it by its exit status and the files it
// leaves. The tests build quoted arguments for run, then load the output with read_all, so that
// whole files can be compared byte for byte, with the build's own data file too.
std::vector<char> read_all(const std::string &path)
{
  std::ifstream f(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int run(const std::string &args)
{
  std::string cmd = std::string("'") + DATMAKER + "' " + args + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  // A shell that did not exit normally gives -1, which matches no status expected here.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Maker, TwoRunsGiveTheSameBytesAsTheBuild)
{
  std::string a = scratch_path("repro_a.dat"), b = scratch_path("repro_b.dat");
  ASSERT_EQ(run("'" + a + "'"), 0);
  ASSERT_EQ(run("'" + b + "'"), 0);
  std::vector<char> da = read_all(a), db = read_all(b), built = read_all(ORVANE_DAT);
  // A file that cannot be opened reads as empty, so without this floor missing files could compare
  // equal.
  ASSERT_GT(da.size(), 1000u);
  EXPECT_TRUE(da == db) << "two runs differ";
  EXPECT_TRUE(da == built) << "a run differs from the build's orvane.dat";
  remove(a.c_str());
  remove(b.c_str());
}

TEST(Maker, WritesAContactSheet)
{
  std::string dat = scratch_path("sheet.dat"), png = scratch_path("sheet.png");
  ASSERT_EQ(run("'" + dat + "' --sheet '" + png + "'"), 0);
  std::vector<char> p = read_all(png);
  ASSERT_GT(p.size(), 8u);
  // The PNG signature has its letters in bytes 1 to 3, after a non-ASCII byte.
  EXPECT_EQ(std::string(p.begin() + 1, p.begin() + 4), "PNG");
  remove(dat.c_str());
  remove(png.c_str());
}

TEST(Maker, RefusesBadCommandLines)
{
  std::string out = scratch_path("bad.dat");
  struct CASE { std::string args; int status; };
  // Status 2 stands for a wrong command line, 1 for an output path that cannot be written.
  const CASE cases[] = {
    {"", 2},
    {"--bogus '" + out + "'", 2},
    {"'" + out + "' --sheet", 2},
    {"'" + out + "' '" + out + "'", 2},
    {"'" + out + "' --sheet a.png --sheet b.png", 2},
    {"/nonexistent-dir/orvane.dat", 1},
  };
  for (const CASE &c : cases) EXPECT_EQ(run(c.args), c.status) << c.args;
  remove(out.c_str());
}

}  // namespace
