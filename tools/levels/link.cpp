// orvane-levels link: the address of the browser edition that opens one level of a file.
#include <cstdio>
#include <cstring>
#include <string>

#include "args.h"
#include "level_code.h"
#include "levels.h"
#include "tool.h"

// What scripts/web.sh serves.
static const char *const DEFAULT_BASE = "http://127.0.0.1:8000/";

static const char *const USAGE = "Usage: orvane-levels link FILE [--level N] [--base URL]\n";

// Takes only the arguments after the command's name. Options may stand before or after FILE, and a
// repeated option overrides the earlier one. Nothing goes to standard output until the level has
// been opened, so a failure leaves no partial address there.
int link_command(int argc, char **argv)
{
  if (argc == 1 && (!strcmp(argv[0], "--help") || !strcmp(argv[0], "-h"))) {
    printf("%s"
           "  Prints the address that opens level N (default 1) of the level file FILE in the\n"
           "  browser edition: URL#level=CODE. URL is where the page is served (default %s,\n"
           "  where 'bash scripts/web.sh' serves it); it may not hold a '#'.\n"
           "  Exit status: 0 when the address was printed; 2 for a bad command line, a file\n"
           "  without levels or a level number out of range.\n",
           USAGE, DEFAULT_BASE);
    return 0;
  }
  const char *file = nullptr, *base = DEFAULT_BASE;
  long number = 1;
  for (int i = 0; i < argc; i++) {
    const char *arg = argv[i];
    if (!strcmp(arg, "--level") && i + 1 < argc) {
      if (!parse_long(argv[++i], 1, 1000000, &number)) {
        fprintf(stderr, "orvane-levels link: --level needs a level number from 1, not '%s'\n", argv[i]);
        return 2;
      }
    } else if (!strcmp(arg, "--base") && i + 1 < argc) {
      // Everything after the first '#' of an address is its fragment, and the page's own '#level='
      // is appended below. A '#' already in the base would start the fragment too early.
      base = argv[++i];
      if (!*base || strchr(base, '#')) {
        fprintf(stderr, "orvane-levels link: --base needs the page's address without a '#', not '%s'\n", base);
        return 2;
      }
    } else if (arg[0] == '-' && arg[1]) {
      fprintf(stderr, "orvane-levels link: unknown option '%s'\n%s", arg, USAGE);
      return 2;
    } else if (!file) {
      // A lone '-' fails the option test above and lands here as a file name.
      file = arg;
    } else {
      fprintf(stderr, "%s", USAGE);
      return 2;
    }
  }
  if (!file) {
    fprintf(stderr, "%s", USAGE);
    return 2;
  }
  LEVEL *levels = nullptr;
  int n_levels = 0;
  LEVEL *level = open_level("link", file, int(number), &levels, &n_levels);
  if (!level) return 2;
  // The code is built and printed before the levels are unloaded, while the level is still there
  // to be read.
  printf("%s#level=%s\n", base, level_code_encode(*level).c_str());
  unload_levels(levels);
  return 0;
}
