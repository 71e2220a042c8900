// The image files read back through the libraries: PNG pixels and palette, GIF frames composed
// as a viewer shows them, with only the changed area stored.
#include "image.h"
#include "image_decode.h"

#include <gtest/gtest.h>
#include "scratch_dir.h"

#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

// Writes pictures with the PNG and GIF writers, decodes them with read_png_rgb and read_gif, and
// compares the pixels with what was put in. Sources come from noise and distinct_palette, so a
// wrong index shows up as a wrong colour. The GIF test builds its expected frames by applying
// STEPs to copies of the previous frame, passes them through gif_open, gif_add_frame and
// gif_finish in that order, then checks the composed frames, the delays and the number of pixels
// stored. Two further tests check that a failed or abandoned write leaves no file.
static std::string scratch(const std::string &name)
{
  return scratch_path(name);
}

static bool exists(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Every index its own colour, none two alike, so that a decoded colour names its index.
static IMAGE_PALETTE distinct_palette()
{
  IMAGE_PALETTE p;
  for (int i = 0; i < 256; i++) {
    p.rgb[i][0] = static_cast<unsigned char>(i);
    p.rgb[i][1] = static_cast<unsigned char>(255 - i);
    // The product wraps at 256: index 37 gives 259, stored as 3. Red alone already tells the
    // indices apart, since it is the index itself.
    p.rgb[i][2] = static_cast<unsigned char>(i * 7);
  }
  return p;
}

// A busy picture: every index appears, neighbours differ.
static std::vector<unsigned char> noise(int w, int h, unsigned seed)
{
  std::vector<unsigned char> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); i++) {
    // Unsigned arithmetic wraps, so a seed gives the same picture on every run and a failure can
    // be repeated. The pixel comes from bits 16 to 23, as the low bits of such a generator repeat
    // after a short period.
    seed = seed * 1103515245u + 12345u;
    px[i] = static_cast<unsigned char>(seed >> 16);
  }
  return px;
}

TEST(Png, IndexedPicturesReadBackAsTheirPaletteColours)
{
  IMAGE_PALETTE pal = distinct_palette();
  struct CASE {
    const char *name;
    int w, h;
  } cases[] = {{"one pixel", 1, 1}, {"one row", 300, 1}, {"odd width", 7, 5}, {"a whole frame", 640, 480}};
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> px = noise(c.w, c.h, 17u + c.w);
    std::string path = scratch("indexed.png"), why;
    ASSERT_TRUE(write_png(path.c_str(), c.w, c.h, px.data(), pal, &why)) << why;
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(read_png_rgb(path, &w, &h, &rgb, &why)) << why;
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    // The decoder gives three bytes a pixel and no index, so each source index is looked up in the
    // palette first: pixel 2 is compared at rgb[6] to rgb[8].
    for (size_t i = 0; i < px.size(); i++)
      ASSERT_TRUE(rgb[3 * i] == pal.rgb[px[i]][0] && rgb[3 * i + 1] == pal.rgb[px[i]][1] &&
                  rgb[3 * i + 2] == pal.rgb[px[i]][2])
          << "pixel " << i;
  }
}

TEST(Png, TrueColourPicturesReadBackAsWritten)
{
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    int w = 33, h = 9;
    // The noise is made as plain bytes, w * channels to a row: 99 for RGB and 132 with alpha.
    std::vector<unsigned char> px = noise(w * channels, h, 5u);
    if (channels == 4)
      for (int i = 0; i < w * h; i++) px[4 * i + 3] = 255;  // opaque, so that reading as RGB loses nothing
    std::string path = scratch("rgb.png"), why;
    ASSERT_TRUE(write_png_rgb(path.c_str(), w, h, channels, px.data(), &why)) << why;
    int rw = 0, rh = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(read_png_rgb(path, &rw, &rh, &rgb, &why)) << why;
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // The two buffers have different strides: with four channels, pixel 2 starts at px[8] but at
    // rgb[6].
    for (int i = 0; i < w * h; i++)
      for (int k = 0; k < 3; k++) ASSERT_EQ(rgb[3 * i + k], px[channels * i + k]) << "pixel " << i;
  }
}

TEST(ImageFiles, AnUnwritablePlaceIsReportedAndLeavesNoFile)
{
  std::string path = scratch("no-such-directory/out"), why;
  unsigned char px = 0;
  IMAGE_PALETTE pal = distinct_palette();
  EXPECT_FALSE(write_png(path.c_str(), 1, 1, &px, pal, &why));
  EXPECT_NE(why.find(path), std::string::npos) << why;
  // Cleared so that the check after gif_open cannot pass on the message write_png left behind.
  why.clear();
  EXPECT_EQ(gif_open(path.c_str(), 1, 1, pal, 2, &why), nullptr);
  EXPECT_NE(why.find(path), std::string::npos) << why;
  EXPECT_FALSE(exists(path));
}

TEST(ImageFiles, AnAbandonedGifLeavesNoFile)
{
  std::string path = scratch("abandoned.gif"), why;
  GIF_WRITER *gif = gif_open(path.c_str(), 4, 4, distinct_palette(), 2, &why);
  ASSERT_NE(gif, nullptr) << why;
  // A frame is added first, so that the writer is abandoned with a picture under way and not
  // merely opened.
  std::vector<unsigned char> px(16, 3);
  ASSERT_TRUE(gif_add_frame(gif, px.data(), &why));
  gif_abandon(gif);
  EXPECT_FALSE(exists(path));
}

constexpr int W = 40, H = 30;

// Frame k of a sequence, made from frame k - 1 (empty for the first).
using STEP = std::function<void(std::vector<unsigned char> &)>;

static STEP set_pixel(int x, int y, int c)
{
  // Captured by value, because the step is run after set_pixel has returned. There is no bounds
  // check: x, y must lie inside W x H and f must hold W * H pixels.
  return [=](std::vector<unsigned char> &f) { f[y * W + x] = static_cast<unsigned char>(c); };
}

static STEP fill_box(int x0, int y0, int x1, int y1, int c)
{
  return [=](std::vector<unsigned char> &f) {
    // Both corners are included: 3,4 to 6,7 fills 4 x 4 = 16 pixels.
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) f[y * W + x] = static_cast<unsigned char>(c);
  };
}

static STEP all_of(std::vector<STEP> steps)
{
  return [=](std::vector<unsigned char> &f) {
    // Order matters where steps overlap: the moving sprite is wiped with colour 5 first and then
    // drawn two pixels further right, or the wipe would cut into it.
    for (const STEP &s : steps) s(f);
  };
}

static const STEP keep = [](std::vector<unsigned char> &) {};
static const STEP busy = [](std::vector<unsigned char> &f) { f = noise(W, H, 99u); };

TEST(Gif, FramesComposeAsAddedAndStoreOnlyTheirChangedArea)
{
  struct CASE {
    const char *name;
    std::vector<STEP> steps;   // after the first frame, a plain field of colour 5
    // The area is that of the smallest box round all changed pixels. The sprite moving from
    // columns 3-6 to 5-8 over four rows changes columns 3, 4, 7 and 8, so the box is 6 x 4 = 24.
    // An unchanged frame still stores one pixel.
    std::vector<int> areas;    // pixels stored per frame after the first
  } cases[] = {
    {"no change: a pixel per frame, the frames still count", {keep, keep}, {1, 1}},
    {"one pixel", {set_pixel(13, 17, 9)}, {1}},
    {"opposite corners: the box over both", {all_of({set_pixel(0, 0, 1), set_pixel(W - 1, H - 1, 2)})}, {W * H}},
    {"a sprite moving right", {fill_box(3, 4, 6, 7, 200), all_of({fill_box(3, 4, 6, 7, 5), fill_box(5, 4, 8, 7, 200)})},
     {16, 24}},
    {"there and back", {set_pixel(2, 2, 7), set_pixel(2, 2, 5), keep}, {1, 1, 1}},
    // Every index taken by a changed pixel: no index is left to stand for "as before".
    {"every index changes", {busy, set_pixel(1, 1, 0)}, {W * H, 1}},
    // A changed pixel takes the index the last frame used for "as before".
    {"the spare index becomes a colour",
     {set_pixel(1, 1, 7), all_of({set_pixel(1, 1, 5), set_pixel(2, 1, 255), set_pixel(3, 1, 254)}), set_pixel(9, 9, 0)},
     {1, 3, 1}},
  };
  IMAGE_PALETTE pal = distinct_palette();
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<unsigned char>> frames(1, std::vector<unsigned char>(W * H, 5));
    for (const STEP &s : c.steps) {
      // The new frame starts as a copy of the last, so a step states only what changes, and the
      // earlier frames stay intact for the comparison below.
      frames.push_back(frames.back());
      s(frames.back());
    }
    std::string path = scratch("frames.gif"), why;
    GIF_WRITER *gif = gif_open(path.c_str(), W, H, pal, 2, &why);
    ASSERT_NE(gif, nullptr) << why;
    for (const auto &f : frames) ASSERT_TRUE(gif_add_frame(gif, f.data(), &why)) << why;
    // The last frame's delay is given here, as 150; the frames before it use the 2 given to
    // gif_open.
    ASSERT_TRUE(gif_finish(gif, 150, &why)) << why;

    // Fresh for each case: read_gif appends to the delays, frames and areas, so a reused movie
    // would still hold those of the case before.
    GIF_MOVIE movie;
    ASSERT_TRUE(read_gif(path, &movie, true, &why)) << why;
    EXPECT_EQ(movie.w, W);
    EXPECT_EQ(movie.h, H);
    EXPECT_TRUE(movie.loops_forever);
    ASSERT_EQ(movie.colours, 256);
    for (int i = 0; i < 256; i++)
      for (int k = 0; k < 3; k++) ASSERT_EQ(movie.palette[i][k], pal.rgb[i][k]);
    // Must stop the test on a mismatch, since the loop below indexes the movie by the expected
    // frame count.
    ASSERT_EQ(movie.n_frames, static_cast<int>(frames.size()));
    for (size_t i = 0; i < frames.size(); i++) {
      EXPECT_EQ(movie.frames[i], frames[i]) << "frame " << i;
      EXPECT_EQ(movie.delays[i], i + 1 == frames.size() ? 150 : 2) << "frame " << i;
    }
    // The first frame has nothing beneath it, so it must cover the whole screen; read_gif refuses
    // a shown frame with a pixel never drawn.
    EXPECT_EQ(movie.areas[0], W * H);
    ASSERT_EQ(c.areas.size() + 1, frames.size());
    for (size_t i = 0; i < c.areas.size(); i++) EXPECT_EQ(movie.areas[i + 1], c.areas[i]) << "frame " << i + 1;
  }
}
