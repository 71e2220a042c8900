// The level file (placeholder).
#include "levels.h"

LEVEL *load_levels(const char *, int *count) { *count = 0; return nullptr; }
void unload_levels(LEVEL *) {}
