// orvane-levels solve (placeholder).
#include <cstdio>
#include "tool.h"

int solve_command(int, char **) { fputs("orvane-levels: solve is not built yet\n", stderr); return 2; }
