// The build's raster tools: orvane-rasterdata makes the same bytes from the same data file and
// refuses a bad one cleanly; orvane-frames writes the desktop frames that the raster draws alike.
#include "draw_fixture.h"
#include "raster_fixture.h"
#include "scratch_dir.h"
#include "states.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads a whole file as raw bytes. A file that can't be opened gives an empty string and no error,
// so a test that compares two files needs some other check that there was anything to read.
std::string file_bytes(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a command line; its exit status, with stderr kept in *err.
int run(const std::string &command, std::string *err)
{
  const std::string err_file = scratch_path("stderr");
  // The shell applies the redirections: stderr replaces what the scratch file held, and stdout is
  // dropped.
  int status = system((command + " 2>" + err_file + " >/dev/null").c_str());
  *err = file_bytes(err_file);
  // A shell ended by a signal has no exit status, so it gives -1, which none of the expected
  // statuses equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RasterDataTool, SameDataFileSameBytes)
{
  std::string err;
  const std::string a = scratch_path("a.dat"), b = scratch_path("b.dat");
  ASSERT_EQ(run(std::string(RASTERDATA) + " " + ORVANE_DAT + " " + a, &err), 0) << err;
  ASSERT_EQ(run(std::string(RASTERDATA) + " " + ORVANE_DAT + " " + b, &err), 0) << err;
  const std::string made = file_bytes(a);
  // Two failed reads would compare equal as empty strings; the size check rules that out before
  // the comparisons.
  EXPECT_EQ(made.size(), RASTER_DATA_SIZE);
  EXPECT_EQ(made, file_bytes(b));
  EXPECT_EQ(made, file_bytes(ORVANE_RASTER_DAT));
}

TEST(RasterDataTool, RefusesABadDataFileAndWritesNothing)
{
  const std::string bad = scratch_path("bad.dat"), out = scratch_path("out.dat");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // tool runs.
  std::ofstream(bad) << "not a data file\n";
  const struct {
    const char *name;
    std::string args;
    int status;
    std::string message;
  } cases[] = {
    {"not a data file", bad + " " + out, 1, "orvane-rasterdata: " + bad + ": not a data file\n"},
    {"no data file", scratch_path("none.dat") + " " + out, 1, "orvane-rasterdata: " + scratch_path("none.dat")},
    {"no output named", bad, 2, "usage: orvane-rasterdata"},
    {"an output it cannot write", std::string(ORVANE_DAT) + " " + scratch_path("no/such/dir/out.dat"), 1,
     "orvane-rasterdata: cannot write"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_EQ(run(std::string(RASTERDATA) + " " + c.args, &err), c.status);
    // rfind from position 0 can only match at the start, so message is a prefix and the tool may
    // add more after it.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
    // No half-written temporary may stay behind either.
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
  }
}

// What webshell's browser test holds its canvas against: each dump is the frame the raster draws.
TEST(FramesTool, DumpsAreTheFramesTheRasterDraws)
{
  const std::string dir = scratch_path("frames");
  std::string err;
  ASSERT_EQ(run(std::string(FRAMES_TOOL) + " --dat " + ORVANE_DAT + " --levels " + SHIPPED_LEVELS + " --solutions " +
                    STORED_SOLUTIONS + " " + dir, &err), 0) << err;
  const FRAME_MEDIA *media = raster_media();
  ASSERT_NE(media, nullptr);
  LEVEL *levels = nullptr;
  int n_levels = 0;
  levels = load_levels(SHIPPED_LEVELS, &n_levels);
  ASSERT_NE(levels, nullptr);
  // One byte per pixel, 307200 in a frame.
  std::vector<unsigned char> pixels(640 * 480, 0);
  std::string why;
  int shots = 0;
  for_each_shot(levels, n_levels, [&](const char *name, PLAY_STATE *ps) {
    draw_frame_raster(media, ps, pixels.data());
    EXPECT_EQ(file_bytes(dir + "/" + name + ".raw"), std::string(pixels.begin(), pixels.end())) << name;
    shots++;
    return true;
  }, &why);
  // Without this count, a walk that ended early or visited no shot would pass, having compared too
  // little.
  EXPECT_EQ(shots, 9);

  std::ifstream in(STORED_SOLUTIONS);
  std::stringstream text;
  text << in.rdbuf();
  SOLUTION solution;
  ASSERT_TRUE(first_long_solution(parse_solutions(text.str()), 300, &solution));
  const std::string run_frames = file_bytes(dir + "/run.raw");
  // The buffer still holds the last shot; the replay starts from zeros as the shots did.
  std::fill(pixels.begin(), pixels.end(), 0);
  int frame = 0, ticks = 0, differing = 0;
  play_solution(levels, n_levels, solution, [&](PLAY_STATE *ps) {
    draw_frame_raster(media, ps, pixels.data());
    // run.raw holds the frames back to back: frame 2 starts at byte 614400. Mismatches are
    // counted, so a bad run gives one failure, not one per frame.
    if (run_frames.compare(size_t(frame) * pixels.size(), pixels.size(),
                           reinterpret_cast<const char *>(pixels.data()), pixels.size()) != 0)
      differing++;
    frame++;
  }, &ticks, &why);
  // The loop reads only as many frames as the replay draws; this catches extra ones at the end of
  // the file.
  EXPECT_EQ(run_frames.size(), size_t(frame) * pixels.size());
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(file_bytes(dir + "/run.txt"),
            "level " + std::to_string(solution.level) + "\nframes " + std::to_string(frame) + "\n");
  unload_levels(levels);
}

}  // namespace
