// Fuzz target: any bytes as the music module inside an otherwise sound data file. Whatever the
// check accepts the library and its module loader must load without crashing or aborting.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "datcheck.h"
#include "datids.h"

#include <allegro.h>
#include <aldumb.h>

static char path[4096];
static std::vector<uint8_t> before, after;  // the data file around the module's body
static volatile unsigned sink;

static void cleanup(void) { unlink(path); }

static void put32(std::vector<uint8_t> &v, uint32_t x) { for (int s = 24; s >= 0; s -= 8) v.push_back((uint8_t)(x >> s)); }

static void object(std::vector<uint8_t> &v, const char *type, const std::vector<uint8_t> &body)
{
  v.insert(v.end(), type, type + 4);
  put32(v, body.size());
  put32(v, body.size());
  v.insert(v.end(), body.begin(), body.end());
}

static unsigned le16(const uint8_t *p) { return p[0] | p[1] << 8; }
static uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Branches on what an accepted module holds, so that accepted modules with new features count as
// new coverage and stay in the corpus for the loader to see.
static void note_features(const uint8_t *m, size_t n)
{
  unsigned orders = le16(m + 0x20), instruments = le16(m + 0x22), samples = le16(m + 0x24);
  unsigned patterns = le16(m + 0x26), flags = le16(m + 0x2C), special = le16(m + 0x2E);
  for (unsigned b = 0; b < 16; b++) {
    if (flags & 1u << b) sink = sink + 1;
    if (special & 1u << b) sink = sink + 2;
  }
  if (orders > 1) sink = sink + 3;
  if (instruments > 0) sink = sink + 4;
  if (samples > 1) sink = sink + 5;
  if (patterns > 1) sink = sink + 6;
  const uint8_t *smp_off = m + 0xC0 + orders + 4 * instruments;
  for (unsigned i = 0; i < samples; i++) {
    const uint8_t *s = m + le32(smp_off + 4 * i);
    for (unsigned b = 0; b < 8; b++) {
      if (s[0x12] & 1u << b) sink = sink + 7;
      if (s[0x2E] & 1u << b) sink = sink + 8;
    }
    uint32_t length = le32(s + 0x30), loop_begin = le32(s + 0x34), loop_end = le32(s + 0x38);
    if (loop_end > length) sink = sink + 9;
    if (loop_begin >= loop_end) sink = sink + 10;
    if (le32(s + 0x3C) == 0) sink = sink + 11;
    if (s[0x13] > 64 || s[0x11] > 64) sink = sink + 12;
  }
  const uint8_t *pat_off = smp_off + 4 * samples;
  for (unsigned i = 0; i < patterns; i++) {
    uint32_t at = le32(pat_off + 4 * i);
    if (at == 0) { sink = sink + 13; continue; }
    unsigned rows = le16(m + at + 2);
    if (rows < 32) sink = sink + 14;
    if (rows > 64) sink = sink + 15;
  }
  if (m[0x32] == 0) sink = sink + 16;
  if (m[0x33] < 32) sink = sink + 17;
  (void)n;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  install_allegro(SYSTEM_NONE, &errno, atexit);
  dumb_register_dat_it(DUMB_DAT_IT);
  // In $TMPDIR when given: the short run's scratch directory.
  const char *tmp = getenv("TMPDIR");
  snprintf(path, sizeof path, "%s/orvane-modfuzz-%d.dat", tmp && *tmp ? tmp : "/tmp", (int)getpid());
  atexit(cleanup);
  const char head[] = "slh.ALL.";
  before.assign(head, head + 8);
  put32(before, DAT_COUNT);
  for (int i = 0; i < DAT_SND_START; i++) object(before, "BMP ", {0, 8, 0, 2, 0, 1, (uint8_t)i, 0});
  for (int i = DAT_SND_START; i < DAT_MUSIC; i++) object(before, "SAMP", {0, 8, 0x56, 0x22, 0, 0, 0, 2, 100, 156});
  std::vector<uint8_t> pal(1024);
  for (int i = 0; i < 1024; i++) pal[i] = i % 4 == 3 ? 0 : (i / 4) % 64;
  object(after, "PAL ", pal);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  std::vector<uint8_t> file = before;
  file.insert(file.end(), {'I', 'T', ' ', ' '});
  put32(file, size);
  put32(file, size);
  file.insert(file.end(), data, data + size);
  file.insert(file.end(), after.begin(), after.end());
  char why[160];
  if (check_datafile_bytes(file.data(), file.size(), why, sizeof why) != 0) return 0;
  note_features(data, size);
  FILE *f = fopen(path, "wb");
  if (!f) return 0;
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  DATAFILE *dat = load_datafile(path);
  if (!dat || !dat[DAT_MUSIC].dat || (unsigned)dat[DAT_MUSIC].type != datafile_object_type(DAT_MUSIC)) {
    fputs("accepted module did not load\n", stderr);
    abort();
  }
  // A few renders at the game's rate, at the start and further into the song, where slides and
  // envelopes have taken the pitch furthest (the loader's run-through renders silently, by a
  // different path).
  DUH *duh = (DUH *)dat[DAT_MUSIC].dat;
  long length = duh_get_length(duh);
  for (int k = 0; k < 4; k++) {
    DUH_SIGRENDERER *sr = duh_start_sigrenderer(duh, 0, 2, length > 0 ? length / 4 * k : 0);
    if (!sr) continue;
    short out[2 * 512];
    for (int i = 0; i < 2; i++) duh_render(sr, 16, 0, 1.0f, 65536.0f / 44100, 512, out);
    duh_end_sigrenderer(sr);
  }
  unload_datafile(dat);
  return 0;
}
