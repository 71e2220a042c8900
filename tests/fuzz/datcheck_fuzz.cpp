// Fuzz target: any bytes as orvane.dat. The check must never crash, and whatever it accepts the
// library must load without crashing, with the 81 objects of the right types.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "datcheck.h"
#include "datids.h"

#include <allegro.h>
#include <aldumb.h>

static char path[64];

static void cleanup(void) { unlink(path); }

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  install_allegro(SYSTEM_NONE, &errno, atexit);
  dumb_register_dat_it(DUMB_DAT_IT);
  snprintf(path, sizeof path, "/tmp/orvane-datfuzz-%d.dat", (int)getpid());
  atexit(cleanup);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  char why[160];
  if (check_datafile_bytes(data, size, why, sizeof why) != 0) {
    if (!why[0]) { fputs("refused without a reason\n", stderr); abort(); }
    return 0;
  }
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
  }
  if (dat[DAT_COUNT].type != DAT_END) abort();
  unload_datafile(dat);
  return 0;
}
