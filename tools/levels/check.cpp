// orvane-levels check (placeholder).
#include <cstdio>
#include "tool.h"

int check_command(int, char **) { fputs("orvane-levels: check is not built yet\n", stderr); return 2; }
