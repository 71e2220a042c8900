// The data-file check: the real file passes, every kind of damaged or swapped file is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "datcheck.h"
#include "datids.h"
#include "scratch_dir.h"

#ifndef ORVANE_DAT
#error "ORVANE_DAT must name the built data file"
#endif

namespace {

// Takes the built data file apart into objects, changes something, joins the pieces again and
// expects the checker to accept the result or to refuse it with a message containing a given
// fragment. The fixture loads and splits the file before each of its tests, and each case changes
// its own copy, so cases do not affect one another. Container fields are big-endian and the music
// module's fields little-endian, hence two sets of byte helpers. Several refused cases have an
// accepted neighbour, which shows that the stated reason, and not the setup, causes the refusal.
typedef std::vector<unsigned char> BYTES;

// The 12-byte object header is not kept: join writes it anew from type and the body's length. A
// case that resizes a body therefore gets matching sizes in the container, and only the object's
// contents are wrong.
struct OBJ {
  std::string type;
  BYTES props;  // whole property chunks, as stored before the header
  BYTES body;
};

uint32_t rd32(const unsigned char *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
void put32(BYTES &v, uint32_t x) { for (int s = 24; s >= 0; s -= 8) v.push_back((unsigned char)(x >> s)); }
// The set functions overwrite bytes that must already exist, while put32 appends. Writing 16 with
// set16 stores 00 10, and with set_le16 10 00.
void set16(BYTES &v, size_t at, unsigned x) { v[at] = (unsigned char)(x >> 8); v[at + 1] = (unsigned char)x; }
void set_le16(BYTES &v, size_t at, unsigned x) { v[at] = (unsigned char)x; v[at + 1] = (unsigned char)(x >> 8); }
void set_le32(BYTES &v, size_t at, uint32_t x) { for (int i = 0; i < 4; i++) v[at + i] = (unsigned char)(x >> (8 * i)); }
uint32_t get_le32(const BYTES &v, size_t at) { return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | (uint32_t)v[at + 3] << 24; }

// A file that cannot be opened gives an empty vector, which SetUp reports through its size check.
BYTES read_file(const char *path)
{
  BYTES b;
  FILE *f = fopen(path, "rb");
  if (!f) return b;
  int ch;
  while ((ch = fgetc(f)) != EOF) b.push_back((unsigned char)ch);
  fclose(f);
  return b;
}

// Splits a plain data file (as the game's maker writes it) into its objects.
std::vector<OBJ> split(const BYTES &file)
{
  std::vector<OBJ> objs;
  // The first object follows two four-byte magics and the object count, which is at offset 8.
  size_t pos = 12;
  for (uint32_t i = 0; i < rd32(&file[8]); i++) {
    OBJ o;
    // A property is the word prop, a four-byte name, a four-byte length and the data, so one
    // holding abc takes 12 + 3 = 15 bytes. An object may have several before its header.
    while (memcmp(&file[pos], "prop", 4) == 0) {
      size_t len = 12 + rd32(&file[pos + 8]);
      o.props.insert(o.props.end(), file.begin() + pos, file.begin() + pos + len);
      pos += len;
    }
    o.type.assign((const char *)&file[pos], 4);
    // The header holds the type, the stored size and the unpacked size, four bytes each. The
    // stored size tells how far to step to the next object.
    size_t n = rd32(&file[pos + 4]);
    o.body.assign(file.begin() + pos + 12, file.begin() + pos + 12 + n);
    pos += 12 + n;
    objs.push_back(o);
  }
  return objs;
}

// A negative declared writes the true object count. Any other value lets the file header disagree
// with the objects that follow, as in the case with 82 declared and 81 present.
BYTES join(const std::vector<OBJ> &objs, int declared = -1)
{
  BYTES f = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
  put32(f, declared < 0 ? (uint32_t)objs.size() : (uint32_t)declared);
  for (const OBJ &o : objs) {
    f.insert(f.end(), o.props.begin(), o.props.end());
    f.insert(f.end(), o.type.begin(), o.type.end());
    // Stored size, then unpacked size: they are equal because the body is written uncompressed.
    put32(f, o.body.size());
    put32(f, o.body.size());
    f.insert(f.end(), o.body.begin(), o.body.end());
  }
  return f;
}

struct RESULT {
  int status;
  std::string why;
};

RESULT check(const BYTES &b)
{
  char why[200];
  // Filled with non-zero bytes so that the checker has to write and terminate the reason itself,
  // on success as well. With a zeroed buffer, a reason that was never written would look like an
  // empty one.
  memset(why, 'x', sizeof why);
  int status = check_datafile_bytes(b.data(), b.size(), why, sizeof why);
  return {status, why};
}

class DatcheckTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    real = read_file(ORVANE_DAT);
    ASSERT_GT(real.size(), 12u) << ORVANE_DAT;
    objs = split(real);
    // The tests index objs directly with the DAT_ ids, so a wrong count has to stop the test here.
    ASSERT_EQ(objs.size(), (size_t)DAT_COUNT);
  }
  // The real file with its music replaced by each case's module: refused with the reason given,
  // or accepted where the reason is null.
  struct MODULE_CASE {
    const char *name;
    BYTES module;
    const char *reason;
  };
  // Taking the array by reference lets N be deduced, so a table can grow without a separate count.
  template <size_t N> void expect_module_verdicts(const MODULE_CASE (&cases)[N])
  {
    for (const MODULE_CASE &c : cases) {
      // 0xC0 is the length of an Impulse Tracker header. A corpus file that was not found comes
      // back empty and is reported here, instead of as a refusal for the wrong reason.
      ASSERT_GT(c.module.size(), 0xC0u) << c.name;
      std::vector<OBJ> o = objs;
      o[DAT_MUSIC].body = c.module;
      RESULT r = check(join(o));
      if (!c.reason) {
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.why;
        continue;
      }
      EXPECT_NE(r.status, 0) << c.name;
      // The status alone would not do: a case could be refused for some side effect of the change,
      // so the message must name the intended cause.
      EXPECT_NE(r.why.find(c.reason), std::string::npos) << c.name << ": " << r.why;
    }
  }
  BYTES real;
  std::vector<OBJ> objs;
};

TEST_F(DatcheckTest, RealFilePassesFromDiskAndMemory)
{
  char why[200] = "untouched";
  EXPECT_EQ(check_datafile(ORVANE_DAT, why, sizeof why), 0) << why;
  // Success must clear the caller's buffer, not just leave it alone.
  EXPECT_STREQ(why, "");
  RESULT r = check(real);
  EXPECT_EQ(r.status, 0) << r.why;
  // Rebuilding it from its parts gives the same bytes, so the mutations below start from the real file.
  EXPECT_EQ(join(objs), real);
}

TEST_F(DatcheckTest, HarmlessVariationsPass)
{
  // change receives a fresh copy of the objects and must fill the byte vector itself, so a case
  // can also alter the file after joining, as the trailing bytes do.
  struct CASE {
    const char *name;
    std::function<void(std::vector<OBJ> &, BYTES &)> change;
  } cases[] = {
    {"trailing bytes", [](std::vector<OBJ> &o, BYTES &f) { f = join(o); f.push_back(0); f.push_back(7); }},
    {"name properties", [](std::vector<OBJ> &o, BYTES &f) {
       // With a property before each object, the check passes only if it steps over them to find
       // every header.
       for (OBJ &x : o) {
         BYTES p = {'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E'};
         put32(p, 3);
         p.insert(p.end(), {'a', 'b', 'c'});
         x.props = p;
       }
       f = join(o);
     }},
    {"stereo 8-bit sample", [](std::vector<OBJ> &o, BYTES &f) {
       BYTES &b = o[DAT_SND_CLICK].body;
       b.assign(8, 0);
       // A sample body starts with bits, frequency and a four-byte frame count; negative bits mean
       // stereo. Here -8 is stored as FF F8 and the count is 3, so the data takes 3 frames * 2
       // channels * 1 byte = 6 bytes. The value 128 is silence in unsigned 8-bit sound.
       set16(b, 0, (unsigned)-8);
       set16(b, 2, 11025);
       b[7] = 3;
       b.insert(b.end(), 6, 128);
       f = join(o);
     }},
  };
  for (const CASE &c : cases) {
    std::vector<OBJ> o = objs;
    BYTES f;
    c.change(o, f);
    RESULT r = check(f);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.why;
  }
}

TEST_F(DatcheckTest, MissingAndEmptyFilesFailWithAReason)
{
  char why[200];
  EXPECT_NE(check_datafile("/nonexistent/orvane.dat", why, sizeof why), 0);
  EXPECT_NE(std::string(why).find("cannot open"), std::string::npos) << why;

  std::string path = scratch_path("empty.dat");
  // O_EXCL makes the open fail if the file already exists, so a leftover with contents cannot
  // stand in for the empty file.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_NE(check_datafile(path.c_str(), why, sizeof why), 0);
  EXPECT_NE(std::string(why).find("empty"), std::string::npos) << why;
}

// The header is looked at before the size: a device that never ends is not a data file, while
// a real data file grown past the limit is too large.
TEST_F(DatcheckTest, EndlessOrHugeFilesFailForWhatTheyAre)
{
  char why[200];
  EXPECT_NE(check_datafile("/dev/zero", why, sizeof why), 0);
  EXPECT_STREQ(why, "not a data file");

  std::string path = scratch_path("huge.dat");
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, real.data(), real.size()), (ssize_t)real.size());
  // ftruncate extends the file to 65 MiB without the test writing that much. The genuine header
  // and objects stay in front, so only the size can be objected to.
  ASSERT_EQ(ftruncate(fd, 65 << 20), 0);  // the rest reads as zeros
  close(fd);
  EXPECT_NE(check_datafile(path.c_str(), why, sizeof why), 0);
  EXPECT_NE(std::string(why).find("too large"), std::string::npos) << why;
}

TEST_F(DatcheckTest, TruncatedFilesFail)
{
  // Offsets of interest: inside the header, inside an object header, inside bodies, one byte short.
  size_t first_body = 12 + 12;
  // A cut at 12 keeps only the file header, 20 stops before the first object's unpacked size, and
  // 24 keeps that header without its body. The palette comes last with a 1024-byte body and a
  // 12-byte header, so cutting 1030 bytes leaves 6 bytes of its header.
  std::vector<size_t> cuts = {1, 4, 8, 11, 12, 13, 20, first_body, first_body + 1, real.size() / 3,
                              real.size() / 2, real.size() - 1030, real.size() - 1};
  for (size_t cut : cuts) {
    BYTES f(real.begin(), real.begin() + cut);
    RESULT r = check(f);
    EXPECT_NE(r.status, 0) << "cut at " << cut;
    EXPECT_FALSE(r.why.empty()) << "cut at " << cut;
  }
}

TEST_F(DatcheckTest, DamagedFilesFailWithTheirReason)
{
  struct CASE {
    const char *name;
    // make takes the objects by value, so each case can spoil them freely and objs stays intact
    // for the next one.
    std::function<BYTES(std::vector<OBJ>)> make;
    const char *reason;  // a piece of the expected message
  } cases[] = {
    {"80 objects", [](std::vector<OBJ> o) { o.pop_back(); return join(o); }, "80 objects"},
    {"82 declared, 81 present", [](std::vector<OBJ> o) { return join(o, 82); }, "82 objects"},
    {"82 present", [](std::vector<OBJ> o) { o.push_back(o.back()); return join(o); }, "82 objects"},
    {"no magic", [](std::vector<OBJ> o) { BYTES f = join(o); f[3] = 'x'; return f; }, "not a data file"},
    {"packed file", [](std::vector<OBJ> o) { BYTES f = join(o); f[3] = '!'; return f; }, "packed"},
    {"packed object", [](std::vector<OBJ> o) {
       BYTES f = join(o);
       size_t unpacked = 12 + 8;  // the first object's unpacked size
       // Setting the top byte makes the unpacked size negative as a signed number, which is how
       // Allegro marks a compressed object. The stored size is left alone.
       f[unpacked] = 0xFF;
       return f;
     }, "packed"},
    {"sample where a bitmap belongs", [](std::vector<OBJ> o) { std::swap(o[DAT_FLOOR], o[DAT_SND_START]); return join(o); },
     "object 36: sample where a bitmap belongs"},
    {"bitmap where the music belongs", [](std::vector<OBJ> o) { o[DAT_MUSIC] = o[DAT_WALL]; return join(o); },
     "object 79: bitmap where a music module belongs"},
    {"palette missing its type", [](std::vector<OBJ> o) { o[DAT_GAME_PALETTE].type = "XYZW"; return join(o); },
     "unknown object where a palette belongs"},
    {"16-bit bitmap", [](std::vector<OBJ> o) {
       BYTES &b = o[DAT_WALL].body;
       unsigned w = b[2] << 8 | b[3], h = b[4] << 8 | b[5];
       set16(b, 0, 16);
       // The body is resized to what a 16-bit bitmap of this size needs, so the depth is the only
       // thing wrong. For a 32x40 wall that is 6 + 2 * 1280 = 2566 bytes.
       b.resize(6 + 2 * w * h);
       return join(o);
     }, "16-bit"},
    {"zero-width bitmap", [](std::vector<OBJ> o) {
       BYTES &b = o[DAT_POINTER].body;
       set16(b, 2, 0);
       // No pixels remain, which agrees with a width of 0: the refusal has to come from the
       // dimension and not from a length mismatch.
       b.resize(6);
       return join(o);
     }, "bitmap is 0x"},
    {"zero-height bitmap", [](std::vector<OBJ> o) { BYTES &b = o[0].body; set16(b, 4, 0); b.resize(6); return join(o); },
     "x0"},
    {"bitmap with pixels missing", [](std::vector<OBJ> o) { o[DAT_BRICK].body.pop_back(); return join(o); }, "bitmap stored in"},
    {"bitmap header cut short", [](std::vector<OBJ> o) { o[DAT_BRICK].body.resize(5); return join(o); }, "cut short"},
    {"sample with frames missing", [](std::vector<OBJ> o) { o[DAT_SND_TONE].body.pop_back(); return join(o); },
     "sample of"},
    {"sample with 12 bits", [](std::vector<OBJ> o) { set16(o[DAT_SND_BOUNCE].body, 0, 12); return join(o); }, "12 bits"},
    {"sample of frequency 0", [](std::vector<OBJ> o) { set16(o[DAT_SND_BOUNCE].body, 2, 0); return join(o); }, "frequency"},
    {"short palette", [](std::vector<OBJ> o) { o[DAT_GAME_PALETTE].body.resize(768); return join(o); }, "768"},
    {"palette colour above 63", [](std::vector<OBJ> o) { o[DAT_GAME_PALETTE].body[4 * 9 + 1] = 64; return join(o); },
     "colour 9"},
    {"property past the end", [](std::vector<OBJ> o) {
       BYTES p = {'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E'};
       // The length is close to the largest signed 32-bit number, and none of the property's data
       // follows.
       put32(p, 0x7FFFFFF0);
       o[DAT_GAME_PALETTE].props = p;
       return join(o);
     }, "property"},
    {"object size past the end", [](std::vector<OBJ> o) {
       BYTES f = join(o);
       f[12 + 4] = 0x10;  // first object's stored and unpacked sizes far too large
       // Both sizes change alike, so they still agree and the object does not look packed. 0x10 in
       // the top byte means at least 256 MiB.
       f[12 + 8] = 0x10;
       return f;
     }, "left in the file"},
  };
  for (const CASE &c : cases) {
    RESULT r = check(c.make(objs));
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.why.find(c.reason), std::string::npos) << c.name << ": " << r.why;
  }
}

TEST_F(DatcheckTest, BadModulesFail)
{
  // This copy stays unchanged and serves to work out the offsets below. They hold for each case's
  // module too, since that starts as the same bytes.
  const BYTES it = objs[DAT_MUSIC].body;
  ASSERT_GE(it.size(), 0xC0u);
  ASSERT_EQ(memcmp(it.data(), "IMPM", 4), 0);
  // The header keeps its four counts as 16-bit little-endian numbers from 0x20 on.
  unsigned orders = it[0x20] | it[0x21] << 8, instruments = it[0x22] | it[0x23] << 8;
  unsigned samples = it[0x24] | it[0x25] << 8, patterns = it[0x26] | it[0x27] << 8;
  ASSERT_GE(samples, 1u);
  ASSERT_GE(patterns, 1u);
  // After the 0xC0-byte header come the orders, one byte each, then tables of four-byte offsets
  // for instruments, samples and patterns. With 10 orders and 2 instruments the sample table would
  // start at 192 + 10 + 8 = 210.
  size_t smp_table = 0xC0 + orders + 4 * instruments, pat_table = smp_table + 4 * samples;
  size_t smp = get_le32(it, smp_table), pat = get_le32(it, pat_table);

  // Pattern 0 copied to the end of the module, where it can be made to run past the end.
  auto move_pattern_to_end = [&](BYTES &m) {
    // A pattern has an 8-byte header that begins with its packed length and row count; the length
    // does not include the header.
    size_t len = m[pat] | m[pat + 1] << 8;
    BYTES copy(m.begin() + pat, m.begin() + pat + 8 + len);
    // The offset must be set before the append, while the module's size is still the place where
    // the copy will begin.
    set_le32(m, pat_table, (uint32_t)m.size());
    m.insert(m.end(), copy.begin(), copy.end());
  };
  {
    // Shows that moving the pattern is harmless by itself, so the later case that also lengthens
    // it is refused for the length alone.
    std::vector<OBJ> o = objs;
    move_pattern_to_end(o[DAT_MUSIC].body);
    RESULT r = check(join(o));
    ASSERT_EQ(r.status, 0) << "pattern moved to the end: " << r.why;
  }

  {
    // A four-frame loop at 44100 Hz repeats 11025 times a second: still fine.
    std::vector<OBJ> o = objs;
    BYTES &m = o[DAT_MUSIC].body;
    // In the flags at 0x12, 16 turns the loop on. The loop start is at 0x34 and its end, one past
    // the last frame, at 0x38; the C-5 rate is at 0x3C. Frames 0 to 4 thus make a loop of four.
    m[smp + 0x12] |= 16;
    set_le32(m, smp + 0x34, 0);
    set_le32(m, smp + 0x38, 4);
    set_le32(m, smp + 0x3C, 44100);
    RESULT r = check(join(o));
    EXPECT_EQ(r.status, 0) << "four-frame loop: " << r.why;
  }

  struct CASE {
    const char *name;
    std::function<void(BYTES &)> change;
    const char *reason;
  } cases[] = {
    {"junk", [](BYTES &m) { for (size_t i = 0; i < m.size(); i++) m[i] = (unsigned char)(i * 37 + 11); }, "not an Impulse"},
    {"header only", [](BYTES &m) { m.resize(0xC0); }, "cut short"},
    {"cut before the sample data", [&](BYTES &m) { m.resize(smp + 0x50 + 1); }, "outside"},
    {"cut inside the last part", [](BYTES &m) { m.resize(m.size() - 1); }, "outside"},
    {"no orders", [](BYTES &m) { set_le16(m, 0x20, 0); }, "counts"},
    {"300 samples", [](BYTES &m) { set_le16(m, 0x24, 300); }, "counts"},
    {"sample offset outside", [&](BYTES &m) { set_le32(m, smp_table, 0x7FFFFFF0); }, "sample 1 lies outside"},
    {"sample header missing", [&](BYTES &m) { m[smp] = 'X'; }, "no header"},
    {"sample length too long", [&](BYTES &m) { set_le32(m, smp + 0x30, 1u << 30); }, "data lies outside"},
    {"compressed sample", [&](BYTES &m) { m[smp + 0x12] |= 8; }, "compressed"},
    {"sample rate past IT's limit", [&](BYTES &m) { set_le32(m, smp + 0x3C, 0xAC000000u); }, "loops too fast"},
    {"one-frame loop at 44100 Hz", [&](BYTES &m) {
       // One frame at 44100 Hz repeats 44100 times a second, four times as often as the loop
       // accepted above.
       m[smp + 0x12] |= 16;
       set_le32(m, smp + 0x34, 0);
       set_le32(m, smp + 0x38, 1);
       set_le32(m, smp + 0x3C, 44100);
     }, "loops too fast"},
    {"one-frame sustain loop at 44100 Hz", [&](BYTES &m) {
       // The sustain loop has its own flag, 32, and its own bounds at 0x40 and 0x44, so the check
       // has to judge it apart from the ordinary loop.
       m[smp + 0x12] |= 32;
       set_le32(m, smp + 0x40, 0);
       set_le32(m, smp + 0x44, 1);
       set_le32(m, smp + 0x3C, 44100);
     }, "loops too fast"},
    {"pattern offset outside", [&](BYTES &m) { set_le32(m, pat_table, (uint32_t)m.size() - 4); }, "pattern 0 lies outside"},
    {"pattern length one past the end", [&](BYTES &m) {
       move_pattern_to_end(m);
       size_t at = get_le32(m, pat_table);
       // The moved pattern ends exactly where the module does, so one more byte of length is
       // enough to leave it.
       set_le16(m, at, (m[at] | m[at + 1] << 8) + 1);
     }, "pattern 0 lies outside"},
    {"pattern without rows", [&](BYTES &m) { set_le16(m, pat + 2, 0); }, "0 rows"},
    {"pattern row cut inside an event", [&](BYTES &m) {
       // The first packed byte becomes a channel marker with a mask asking for every field.
       m[pat + 8] = 0x81;
       m[pat + 9] = 0x0F;
       // 0x81 is channel 1 with a mask byte to follow, and mask 0x0F asks for note, instrument,
       // volume, command and command value: five bytes. A packed length of 3 leaves room for only
       // one of them.
       set_le16(m, pat, 3);
     }, "cut short"},
    {"command beyond Z", [&](BYTES &m) {
       // Mask 0x08 asks only for a command and its value. Commands count from A = 1, so Z is 26
       // and 32 lies beyond it; the last 0 ends the row, and the length of 5 takes in just these
       // bytes.
       m[pat + 8] = 0x81; m[pat + 9] = 0x08; m[pat + 10] = 32; m[pat + 11] = 0; m[pat + 12] = 0;
       set_le16(m, pat, 5);
     }, "unknown command"},
    {"two events on one channel", [&](BYTES &m) {
       // The first event is channel 1 with an empty mask. 0x01 names the same channel again
       // without the high bit, which reuses the previous mask, and it comes before the 0 that
       // would end the row.
       m[pat + 8] = 0x81; m[pat + 9] = 0; m[pat + 10] = 0x01; m[pat + 11] = 0;
       set_le16(m, pat, 4);
     }, "two events"},
    {"order names a missing pattern", [](BYTES &m) { m[0xC0] = 200; }, "missing pattern"},
    {"sample data overlaps a pattern", [&](BYTES &m) { set_le32(m, smp + 0x48, (uint32_t)pat); }, "overlaps"},
    {"tables point into the header", [&](BYTES &m) {
       set_le32(m, smp_table, 0x10);
       // The signature is planted at the false offset so that the sample is not refused for a
       // missing header first; what remains wrong is that it shares bytes with the module's
       // header.
       memcpy(&m[0x10], "IMPS", 4);
     }, "overlaps"},
    {"embedded MIDI configuration", [](BYTES &m) { m[0x2E] |= 8; }, "MIDI"},
    {"initial tempo 0", [](BYTES &m) { m[0x33] = 0; }, "tempo"},
    {"empty song message at offset 0", [](BYTES &m) { m[0x2E] |= 1; set_le16(m, 0x36, 0); set_le32(m, 0x38, 0); }, "overlaps"},
    {"song message past the end", [](BYTES &m) {
       // Flag 1 at 0x2E says that a song message is attached, with its length at 0x36 and its
       // offset at 0x38. Ten bytes starting five before the end leave five outside.
       m[0x2E] |= 1;
       set_le16(m, 0x36, 10);
       set_le32(m, 0x38, (uint32_t)m.size() - 5);
     }, "message 0 lies outside"},
    {"sample with a C-5 rate of 0", [&](BYTES &m) { set_le32(m, smp + 0x3C, 0); }, "rate of 0"},
    {"sample with a C-5 rate of 1", [&](BYTES &m) { set_le32(m, smp + 0x3C, 1); }, "sample 1 can play too slowly"},
    {"sample with a C-5 rate of 2", [&](BYTES &m) { set_le32(m, smp + 0x3C, 2); }, "sample 1 can play too slowly"},
    {"initial tempo 31", [](BYTES &m) { m[0x33] = 31; }, "tempo"},
  };
  for (const CASE &c : cases) {
    std::vector<OBJ> o = objs;
    c.change(o[DAT_MUSIC].body);
    RESULT r = check(join(o));
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.why.find(c.reason), std::string::npos) << c.name << ": " << r.why;
  }
}

// Modules from the fuzz corpus, each in place of the real music. The player's resampler divides by
// its step through a sample, which rounds to 0 when the pitch falls below half a hertz, and runs
// backwards through memory when the step overflows, above 1.44 GHz at the game's output rate.
TEST_F(DatcheckTest, ModulesThatCanPlayTooSlowlyOrTooFastFail)
{
  auto module = [](const char *name) { return read_file((std::string(FUZZ_CORPUS "/module/") + name).c_str()); };
  // Gives the offset of the first sample header, read from the first entry of the sample table.
  // Since it uses the module's own counts, it works for each corpus file despite their different
  // layouts.
  auto sample = [](const BYTES &m) { return (size_t)get_le32(m, 0xC0 + (m[0x20] | m[0x21] << 8) + 4 * (m[0x22] | m[0x23] << 8)); };
  // The one-instrument module at C-5 rate c5, its sample not looped, its pitch envelope two nodes at y.
  auto with_pitch_envelope = [&](uint32_t c5, unsigned char flags, int y) {
    BYTES m = module("instrument");
    set_le32(m, sample(m) + 0x3C, c5);
    // With the loop flag cleared, the limit on fast loops cannot decide these cases, and only the
    // pitch range counts.
    m[sample(m) + 0x12] &= ~16;
    // The first instrument's envelopes start 0x130 into its header and take 82 bytes each: volume,
    // panning, then pitch, hence two are skipped.
    size_t e = get_le32(m, 0xC0 + (m[0x20] | m[0x21] << 8)) + 0x130 + 2 * 82;
    // Flag 1 switches the envelope on, and 0x80 makes it drive the filter instead of the pitch.
    // That is why 0x81 passes below with the same nodes that fail with 1.
    m[e] = flags;
    m[e + 1] = 2;
    // Nodes start at offset 6 and take three bytes: a signed value and a 16-bit tick. Both values
    // are y, so the envelope holds steady, with the second node at tick 10; -32 is stored as 0xE0.
    m[e + 6] = m[e + 9] = (unsigned char)y;
    m[e + 10] = 10;
    return m;
  };
  const MODULE_CASE cases[] = {
    {"8-frame loop at 15 Hz, played at C-0", module("slow-loop-at-c-0"), "sample 1 can play too slowly"},
    {"C-5 rate 2, played at C-0", module("c5-rate-2-at-c-0"), "sample 1 can play too slowly"},
    {"stereo at C-5 rate 1, which loads as 0", module("stereo-c5-rate-1"), "sample 1 can play too slowly"},
    {"slide down from C-0 at C-5 rate 400", module("slide-down-from-400-hz"), "sample 1 can play too slowly"},
    // The player holds linear slides within 128 semitones below C-5: 1700 Hz stays above 1 Hz.
    {"slide down from C-0 at C-5 rate 1700", module("slide-down-from-1700-hz"), nullptr},
    {"the same with the sample's vibrato 255 deep", [&] {
       BYTES m = module("slide-down-from-1700-hz");
       // 0x4D holds the depth of the sample's own vibrato. It swings the pitch both ways, so the
       // same byte also tips the accepted upward slide further down over its limit.
       m[sample(m) + 0x4D] = 255;
       return m;
     }(), "sample 1 can play too slowly"},
    {"the same in stereo, which loads at 850 Hz", [&] {
       BYTES m = module("slide-down-from-1700-hz");
       size_t at = sample(m);
       m[at + 0x12] |= 4;  // two channels of 4 frames in the same bytes
       // Length and loop end count frames per channel, so both must be halved along with setting
       // the stereo flag; otherwise the sample would claim twice the bytes it has.
       set_le32(m, at + 0x30, 4);
       set_le32(m, at + 0x38, 4);
       return m;
     }(), "sample 1 can play too slowly"},
    // An instrument's pitch envelope moves the pitch by up to 128 units of 1/256 semitone per step.
    {"C-5 rate 3000 with a pitch envelope down to -32", with_pitch_envelope(3000, 1, -32), "sample 1 can play too slowly"},
    {"C-5 rate 3000 with a pitch envelope up to 32", with_pitch_envelope(3000, 1, 32), nullptr},
    {"C-5 rate 3000 with a pitch envelope that is off", with_pitch_envelope(3000, 0, -32), nullptr},
    {"C-5 rate 3000 with a filter envelope down to -32", with_pitch_envelope(3000, 0x81, -32), nullptr},
    // The same limit above C-5, where an arpeggio adds up to 15 semitones.
    {"slide up from C-5 at C-5 rate 900000", module("slide-up-from-900000-hz"), "sample 1 can play too fast"},
    {"slide up from C-5 at C-5 rate 250000", module("slide-up-from-250000-hz"), nullptr},
    {"the same with the sample's vibrato 255 deep", [&] {
       BYTES m = module("slide-up-from-250000-hz");
       m[sample(m) + 0x4D] = 255;
       return m;
     }(), "sample 1 can play too fast"},
    {"C-5 rate 90000 with a pitch envelope up to 64", with_pitch_envelope(90000, 1, 64), "sample 1 can play too fast"},
    {"C-5 rate 90000 with a pitch envelope down to -64", with_pitch_envelope(90000, 1, -64), nullptr},
    // Amiga slides have no bound either way.
    {"Amiga slides: slide down from C-5 at 8363 Hz", module("amiga-slide-down"), "Amiga slides"},
    {"Amiga slides: C-0 at C-5 rate 100", module("amiga-note-c-0"), "Amiga slides"},
  };
  expect_module_verdicts(cases);
}

// The loader plays the song through once, silently, up to where it first repeats; the resampler
// steps through a loop once per repetition. Modules that would keep it busy for long are refused.
TEST_F(DatcheckTest, ModulesThatTakeTooLongToRenderFail)
{
  auto module = [](const char *name) { return read_file((std::string(FUZZ_CORPUS "/module/") + name).c_str()); };
  const MODULE_CASE cases[] = {
    // A fuzzer's find: 11 s to load.
    {"one-frame loop at 12000 Hz slid up over 64 rows at speed 255", module("one-frame-loop-slid-up-at-speed-255"),
     "sample 1 loops too fast"},
    {"the same without a note, slid up from C-0", module("one-frame-loop-slid-up-without-a-note"),
     "sample 1 loops too fast"},
    {"255 orders of 256 rows at speed 255 and tempo 32", module("long-song"), "too long"},
    {"one order of the same", [&] {
       BYTES m = module("long-song");
       unsigned orders = m[0x20] | m[0x21] << 8;
       // Order 255 marks the end of a song. The entries are overwritten, not removed, because the
       // offset tables come straight after the order list and would shift.
       for (unsigned i = 1; i < orders; i++) m[0xC0 + i] = 255;  // the song ends after its first order
       return m;
     }(), nullptr},
    {"pattern loops nested 6 deep", module("pattern-loops-nested"), "too long"},
    {"8 channels adding 15 ticks to each row at speed 1", module("fine-row-delays"), "too long"},
    {"the same adding none", [&] {
       BYTES m = module("fine-row-delays");
       // Command 19 is S, and S6F delays its row by 15 ticks; S60 adds none. Eight channels add 8
       // * 15 = 120 ticks to a row that takes one tick at speed 1. Only the value byte changes, so
       // the pattern keeps its packed length.
       for (size_t i = 0; i + 1 < m.size(); i++)
         if (m[i] == 19 && m[i + 1] == 0x6F) m[i + 1] = 0x60;
       return m;
     }(), nullptr},
  };
  expect_module_verdicts(cases);
}

// The check requires of each object the type that the game uses it as: drawn, played, started as
// the music, set as the palette.
TEST(DatcheckTypes, EachObjectHasTheTypeTheGameUsesItAs)
{
  // Packs the four characters with the first one highest, as Allegro's DAT_ID does: "BMP " becomes
  // 0x424D5020. The trailing spaces in the shorter names are part of the id.
  auto id = [](const char *s) { return (unsigned)s[0] << 24 | s[1] << 16 | s[2] << 8 | s[3]; };
  const struct {
    const char *type;
    std::vector<int> objects;
  } uses[] = {
    {"BMP ", {DAT_ARROW_LEFT, DAT_ARROW_DOWN, DAT_BALL_VERTICAL, DAT_BALL_HORIZONTAL + DAT_BALL_FRAMES - 1,
              DAT_FLOOR, DAT_BOMB + DAT_BOMB_FRAMES - 1, DAT_BUTTON_PREV, DAT_BUTTON_RESET,
              DAT_EXPLOSION + DAT_EXPLOSION_FRAMES - 1, DAT_CREDITS_FRAME, DAT_POINTER, DAT_SHADOW, DAT_WALL,
              DAT_BRICK}},
    {"SAMP", {DAT_SND_START, DAT_SND_LAUNCH, DAT_SND_BOUNCE, DAT_SND_DROP, DAT_SND_CLICK, DAT_SND_DEFLECT,
              DAT_SND_EXPLOSION, DAT_SND_SOLVED, DAT_SND_FAILED, DAT_SND_TONE}},
    {"IT  ", {DAT_MUSIC}},
    {"PAL ", {DAT_GAME_PALETTE}},
  };
  for (const auto &u : uses)
    for (int i : u.objects) EXPECT_EQ(datafile_object_type(i), id(u.type)) << u.type << " " << i;
  // Valid indices run from 0 to DAT_COUNT - 1; those just outside either end must give 0, which is
  // no object's type.
  for (int i : {-1, DAT_COUNT, DAT_COUNT + 1}) EXPECT_EQ(datafile_object_type(i), 0u) << i;
}

TEST(DatcheckReason, LongReasonIsCutAndTerminated)
{
  BYTES junk = {'n', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0, 0, 0};
  char why[8];
  EXPECT_NE(check_datafile_bytes(junk.data(), junk.size(), why, sizeof why), 0);
  // Eight bytes hold seven characters and the terminator, so a length of 7 shows that the reason
  // filled the buffer and was still terminated.
  EXPECT_EQ(strlen(why), 7u);
  // A caller that wants only the verdict may pass no buffer, and junk must still be refused.
  EXPECT_NE(check_datafile_bytes(junk.data(), junk.size(), nullptr, 0), 0);
}

}  // namespace
