// orvane-levels: dispatches to the subcommands.
#include <cstdio>
#include <cstring>
#include "tool.h"

static void usage(FILE *out)
{
  fputs("Usage: orvane-levels run|check|solve FILE [options]\n"
        "       orvane-levels --help\n", out);
}

int main(int argc, char **argv)
{
  if (argc >= 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
    usage(stdout);
    return 0;
  }
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  if (!strcmp(argv[1], "run")) return run_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "check")) return check_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "solve")) return solve_command(argc - 2, argv + 2);
  fprintf(stderr, "orvane-levels: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}
