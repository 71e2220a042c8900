// orvane-levels run (placeholder).
#include <cstdio>
#include "tool.h"

int run_command(int, char **) { fputs("orvane-levels: run is not built yet\n", stderr); return 2; }
