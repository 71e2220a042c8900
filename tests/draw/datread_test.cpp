// The data file read without Allegro: every object as Allegro's loader gives it, and a damaged file
// refused with the check's reason.
#include "draw_fixture.h"
#include "datcheck.h"
#include "scratch_dir.h"

#include <fstream>
#include <iterator>

namespace {

// Checks the standalone reader in two directions. The first test walks the ids of the global dat,
// already loaded through Allegro, and compares sizes and contents with the slot of the same id in
// DAT_OBJECTS. The second writes broken variants of the real file to a scratch path and expects
// refusal both from disk and from memory, with the disk reader's reason equal to check_datafile's.
TEST(DataFileReader, GivesEveryObjectAsAllegroLoadsIt)
{
  static DAT_OBJECTS objects;
  char why[200];
  ASSERT_TRUE(read_datafile(ORVANE_DAT, &objects, why, sizeof why)) << why;
  int bitmaps = 0, samples = 0;
  for (int id = 0; id < DAT_COUNT; id++) {
    SCOPED_TRACE(id);
    if (dat[id].type == DAT_BITMAP) {
      const BITMAP *b = static_cast<BITMAP *>(dat[id].dat);
      const DAT_BITMAP_OBJECT &r = objects.bitmaps[id];
      ASSERT_EQ(r.w, b->w);
      ASSERT_EQ(r.h, b->h);
      ASSERT_EQ(r.pixels.size(), size_t(b->w) * b->h);
      // The reader's pixels are packed, so row y starts at y * w, while Allegro reaches each row
      // through line[y].
      for (int y = 0; y < b->h; y++) ASSERT_EQ(std::memcmp(&r.pixels[size_t(y) * b->w], b->line[y], b->w), 0) << y;
      bitmaps++;
    } else if (dat[id].type == DAT_SAMPLE) {
      const SAMPLE *s = static_cast<SAMPLE *>(dat[id].dat);
      const DAT_SAMPLE_OBJECT &r = objects.samples[id];
      EXPECT_EQ(r.bits, s->bits);
      EXPECT_EQ(r.stereo, s->stereo != 0);
      EXPECT_EQ(r.freq, s->freq);
      // len counts frames, not bytes: 100 stereo 16-bit frames need 100 * 2 * 2 = 400 bytes in the
      // size check below.
      EXPECT_EQ(r.frames, s->len);
      // 16-bit data is little-endian in the file and in memory here.
      ASSERT_EQ(r.data.size(), size_t(s->len) * (s->stereo ? 2 : 1) * (s->bits / 8));
      EXPECT_EQ(std::memcmp(r.data.data(), s->data, r.data.size()), 0);
      samples++;
    } else {
      EXPECT_TRUE(objects.bitmaps[id].pixels.empty());
      EXPECT_TRUE(objects.samples[id].data.empty());
    }
  }
  // The totals catch an object of an unexpected type, which would otherwise pass through the else
  // branch unnoticed.
  EXPECT_EQ(bitmaps, DAT_SND_START);
  EXPECT_EQ(samples, DAT_MUSIC - DAT_SND_START);
  const RGB *pal = static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat);
  for (int c = 0; c < 256; c++) {
    EXPECT_EQ(objects.palette[c][0], pal[c].r) << c;
    EXPECT_EQ(objects.palette[c][1], pal[c].g) << c;
    EXPECT_EQ(objects.palette[c][2], pal[c].b) << c;
  }
  ASSERT_EQ(objects.music.size(), size_t(dat[DAT_MUSIC].size));
  EXPECT_EQ(std::string(objects.music.begin(), objects.music.begin() + 4), "IMPM");
}

TEST(DataFileReader, RefusesADamagedFileWithTheChecksReason)
{
  std::ifstream in(ORVANE_DAT, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
    {"cut in half", real.substr(0, real.size() / 2)},
    {"empty", ""},
    {"not a data file", "####################\n"},
    {"one byte short", real.substr(0, real.size() - 1)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // One object serves all the cases, so each read starts from whatever the previous one left.
    static DAT_OBJECTS objects;
    char why[200] = "", check_why[200] = "";
    const std::string path = scratch_path("damaged.dat");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the read.
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_FALSE(read_datafile(path.c_str(), &objects, why, sizeof why));
    EXPECT_NE(check_datafile(path.c_str(), check_why, sizeof check_why), 0);
    EXPECT_STREQ(why, check_why);
    EXPECT_FALSE(read_datafile_bytes(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(),
                                     &objects, why, sizeof why));
    EXPECT_NE(why[0], 0);
  }
  char why[200] = "";
  static DAT_OBJECTS objects;
  EXPECT_FALSE(read_datafile(scratch_path("none.dat").c_str(), &objects, why, sizeof why));
  EXPECT_NE(why[0], 0);
}

}  // namespace
