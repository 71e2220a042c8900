// The media's bring-up: a data file that cannot be used leaves the one in use as it was.
#include "draw_fixture.h"
#include "scratch_dir.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string scratch(const char *name, const std::string &bytes)
{
  std::string path = scratch_path(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(Media, AFileThatCannotBeUsedLeavesTheLoadedOneAndSaysWhy)
{
  std::ifstream in(ORVANE_DAT, std::ios::binary);
  const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(real.size(), 5000u);
  const struct {
    const char *name;
    std::string path;
    bool reason;
  } cases[] = {
    {"no file", scratch_path("none.dat"), false},
    {"empty", scratch("orvane-empty.dat", ""), true},
    {"cut short", scratch("orvane-cut.dat", real.substr(0, 5000)), true},
    {"not a data file", scratch("orvane-text.dat", "####################\n"), true},
  };
  DATAFILE *before = dat;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    char why[200] = "unchanged";
    EXPECT_FALSE(load_media(c.path.c_str(), why, sizeof why));
    EXPECT_EQ(why[0] != 0, c.reason) << why;
    EXPECT_EQ(dat, before);
    remove(c.path.c_str());
  }
  // The real file again replaces the one in use; its pictures are the game's.
  char why[200];
  ASSERT_TRUE(load_media(ORVANE_DAT, why, sizeof why)) << why;
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(bitmap_color_depth(static_cast<BITMAP *>(dat[DAT_WALL].dat)), 8);
}

}  // namespace
