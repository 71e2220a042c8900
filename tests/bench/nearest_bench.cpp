// Benchmark of rate's nearest-level search (not a test: run it by hand, see README.md): the levels
// of a file repeated with a few cells changed each, up to N levels, searched through the index and
// by comparing every pair, in the same run; the answers must agree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "levels.h"
#include "rating.h"
#include "rng.h"

// For each N on the command line, builds N levels in memory by altering interior cells of randomly
// chosen source levels, then times nearest_levels against a quadratic scan with
// interior_difference. Both searches go through the same array of pointers, so their times and
// answers compare directly. A differing index or cell count turns the exit status to 1, while a
// missing argument or a file without levels gives 2.
static double seconds_since(std::chrono::steady_clock::time_point t)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    fprintf(stderr, "usage: nearest_bench LEVELS_FILE N...\n");
    return 2;
  }
  int n_source = 0;
  LEVEL *first = load_levels(argv[1], &n_source);
  if (!first) {
    fprintf(stderr, "nearest_bench: no level in %s\n", argv[1]);
    return 2;
  }
  std::vector<LEVEL> source;
  for (LEVEL *l = first; l; l = l->next) source.push_back(*l);
  unload_levels(first);
  static const int codes[] = {CELL_EMPTY, CELL_WALL, CELL_BRICK, CELL_DEFLECT_UP_RIGHT, CELL_DEFLECT_DOWN_RIGHT,
                              CELL_BOMB, CELL_RAMP, CELL_PIT};
  int status = 0;
  for (int a = 2; a < argc; a++) {
    int n = atoi(argv[a]);
    if (n < 2) continue;
    // Seeding with N gives a size the same levels on each run, whatever other sizes are asked for.
    RNG rng{uint64_t(n)};
    std::vector<LEVEL> levels;
    for (int i = 0; i < n; i++) {
      LEVEL l = source[rng_below(&rng, source.size())];
      for (int k = 1 + int(rng_below(&rng, 12)); k > 0; k--) {
        // 1 plus 0 to BOARD_W - 3 gives columns 1 to BOARD_W - 2, and rows likewise, so the border
        // stays as it was.
        int cell = 1 + int(rng_below(&rng, BOARD_W - 2)) + BOARD_W * (1 + int(rng_below(&rng, BOARD_H - 2)));
        if (l.grid[cell] < CELL_HOLE) l.grid[cell] = (unsigned char)codes[rng_below(&rng, 8)];
      }
      levels.push_back(l);
    }
    std::vector<const LEVEL *> all;
    std::vector<int> picked;
    // Pointers are taken only once levels is full, since a push_back could move its elements.
    for (int i = 0; i < n; i++) {
      all.push_back(&levels[size_t(i)]);
      picked.push_back(i);
    }
    auto t = std::chrono::steady_clock::now();
    std::vector<NEAREST> indexed = nearest_levels(all, picked);
    double index_s = seconds_since(t);
    t = std::chrono::steady_clock::now();
    int differ = 0;
    for (int i = 0; i < n; i++) {
      NEAREST best{-1, 0};
      for (int m = 0; m < n; m++) {
        if (m == i) continue;
        int cells = interior_difference(all[size_t(i)], all[size_t(m)]);
        // The strict comparison keeps the lowest index on a tie, so the index must settle ties the
        // same way to agree.
        if (best.index < 0 || cells < best.cells) best = {m, cells};
      }
      differ += best.index != indexed[size_t(i)].index || best.cells != indexed[size_t(i)].cells;
    }
    double pairs_s = seconds_since(t);
    printf("%6d levels: index %.3f s, every pair %.3f s (%.0fx), %s\n", n, index_s, pairs_s,
           index_s > 0 ? pairs_s / index_s : 0.0, differ ? "ANSWERS DIFFER" : "same answers");
    if (differ) status = 1;
  }
  return status;
}
