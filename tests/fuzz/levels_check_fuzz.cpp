// Fuzz target: any bytes as a level file given to orvane-levels check, which reads it as the game
// does, then explains it (and runs the levels that hold balls).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "tool.h"

static char path[4096];

static void cleanup(void) { unlink(path); }

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // In $TMPDIR when given: the short run's scratch directory.
  const char *tmp = getenv("TMPDIR");
  snprintf(path, sizeof path, "%s/orvane-levfuzz-%d.txt", tmp && *tmp ? tmp : "/tmp", (int)getpid());
  atexit(cleanup);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  FILE *f = fopen(path, "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  char *argv[] = {path, nullptr};
  int status = check_command(1, argv);
  fflush(stdout);
  if (status < 0 || status > 2) {
    fprintf(stderr, "check returned %d\n", status);
    abort();
  }
  return 0;
}
