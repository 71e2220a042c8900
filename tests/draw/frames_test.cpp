// Whole frames: the raster's 640 x 480 palette indices equal the desktop game's, byte for byte, for
// every screenshot state and for every frame of a shipped level's solved run.
#include "draw_fixture.h"
#include "raster_fixture.h"
#include "states.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

struct LEVEL_FILE {
  LEVEL *levels = nullptr;
  int count = 0;
  LEVEL_FILE() { levels = load_levels(SHIPPED_LEVELS, &count); }
  ~LEVEL_FILE() { unload_levels(levels); }
  LEVEL_FILE(const LEVEL_FILE &) = delete;
  LEVEL_FILE &operator=(const LEVEL_FILE &) = delete;
};

// Both buffers start as zeros and every frame is drawn over the one before, as the game's buffer is.
struct SIDE_BY_SIDE {
  const FRAME_MEDIA *media = raster_media();
  std::vector<unsigned char> pixels = std::vector<unsigned char>(640 * 480, 0);
  SIDE_BY_SIDE() { clear_to_color(buffer, 0); }
  std::string draw(PLAY_STATE *ps)
  {
    draw_the_game(ps);
    draw_frame_raster(media, ps, pixels.data());
    return raster_differences(pixels.data(), buffer);
  }
};

TEST(RasterFrames, EveryScreenshotStateEqualsTheDesktopFrame)
{
  LEVEL_FILE file;
  ASSERT_NE(file.levels, nullptr) << SHIPPED_LEVELS;
  SIDE_BY_SIDE both;
  ASSERT_NE(both.media, nullptr);
  std::vector<std::string> names;
  std::string why;
  EXPECT_TRUE(for_each_shot(file.levels, file.count, [&](const char *name, PLAY_STATE *ps) {
    names.push_back(name);
    EXPECT_EQ(both.draw(ps), "") << name;
    return true;
  }, &why)) << why;
  EXPECT_EQ(names.size(), 9u);
}

// The tools' picture without the pointer, as orvane-levels show draws it.
TEST(RasterFrames, FrameWithoutThePointerEqualsTheToolsPicture)
{
  LEVEL_FILE file;
  ASSERT_NE(file.levels, nullptr) << SHIPPED_LEVELS;
  SIDE_BY_SIDE both;
  ASSERT_NE(both.media, nullptr);
  std::string why;
  for_each_shot(file.levels, file.count, [&](const char *name, PLAY_STATE *ps) {
    draw_the_frame(ps);
    draw_frame_raster(both.media, ps, both.pixels.data(), false);
    EXPECT_EQ(raster_differences(both.pixels.data(), buffer), "") << name;
    return true;
  }, &why);
}

TEST(RasterFrames, EveryFrameOfASolvedRunEqualsTheDesktopFrame)
{
  LEVEL_FILE file;
  ASSERT_NE(file.levels, nullptr) << SHIPPED_LEVELS;
  std::ifstream in(STORED_SOLUTIONS);
  std::stringstream text;
  text << in.rdbuf();
  SOLUTION solution;
  ASSERT_TRUE(first_long_solution(parse_solutions(text.str()), 300, &solution))
      << STORED_SOLUTIONS << " has no solution solved at tick 300 or later";
  SIDE_BY_SIDE both;
  ASSERT_NE(both.media, nullptr);
  int frames = 0, differing = 0, ticks = 0;
  std::string first_difference, why;
  std::set<std::string> distinct;  // the run must really move: many different frames
  bool played = play_solution(file.levels, file.count, solution, [&](PLAY_STATE *ps) {
    std::string d = both.draw(ps);
    if (!d.empty() && differing++ == 0) first_difference = "frame " + std::to_string(frames) + ": " + d;
    if (frames % 8 == 0) distinct.insert(std::string(both.pixels.begin(), both.pixels.end()));
    frames++;
  }, &ticks, &why);
  EXPECT_TRUE(played) << "level " << solution.level << ": " << why;
  EXPECT_EQ(differing, 0) << first_difference;
  EXPECT_GE(ticks, 300);
  EXPECT_EQ(frames, ticks);
  EXPECT_GT(distinct.size(), size_t(frames / 8 / 2));
}

}  // namespace
