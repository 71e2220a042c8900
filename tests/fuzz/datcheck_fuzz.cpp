// Fuzz target: any bytes as orvane.dat. The check must never crash, and whatever it accepts the
// library must load without crashing, with the 81 objects of the right types; the reader without
// the library gives exactly the pictures the library loads, and refuses what the check refuses.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "datcheck.h"
#include "datids.h"

#include <allegro.h>
#include <aldumb.h>

static char path[4096];

static void cleanup(void) { unlink(path); }

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  install_allegro(SYSTEM_NONE, &errno, atexit);
  dumb_register_dat_it(DUMB_DAT_IT);
  // In $TMPDIR when given: the short run's scratch directory.
  const char *tmp = getenv("TMPDIR");
  snprintf(path, sizeof path, "%s/orvane-datfuzz-%d.dat", tmp && *tmp ? tmp : "/tmp", (int)getpid());
  atexit(cleanup);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  char why[160];
  static DAT_OBJECTS objects;
  const bool read = read_datafile_bytes(data, size, &objects, why, sizeof why);
  if (check_datafile_bytes(data, size, why, sizeof why) != 0) {
    if (!why[0]) { fputs("refused without a reason\n", stderr); abort(); }
    if (read) { fputs("the reader took a file the check refuses\n", stderr); abort(); }
    return 0;
  }
  if (!read) { fputs("the reader refused a file the check accepts\n", stderr); abort(); }
  FILE *f = fopen(path, "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  DATAFILE *dat = load_datafile(path);
  if (!dat) { fputs("accepted file did not load\n", stderr); abort(); }
  for (int i = 0; i < DAT_COUNT; i++) {
    if (dat[i].type == DAT_END || (unsigned)dat[i].type != datafile_object_type(i)) {
      fprintf(stderr, "accepted file loaded object %d with the wrong type\n", i);
      abort();
    }
    if (dat[i].type == DAT_BITMAP && bitmap_color_depth((BITMAP *)dat[i].dat) != 8) abort();
    if (dat[i].type == DAT_BITMAP) {
      const BITMAP *b = (BITMAP *)dat[i].dat;
      const DAT_BITMAP_OBJECT &r = objects.bitmaps[i];
      if (r.w != b->w || r.h != b->h) abort();
      for (int y = 0; y < b->h; y++)
        if (memcmp(&r.pixels[(size_t)y * b->w], b->line[y], b->w) != 0) abort();
    }
  }
  if (dat[DAT_COUNT].type != DAT_END) abort();
  unload_datafile(dat);
  return 0;
}
