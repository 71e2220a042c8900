// Rating a level: random placement and the distance between levels.
#include "rating.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "play.h"

// Rates a level by chance and by likeness. random_placement_count gives every trial its own
// generator, so that a trial does not depend on those before it, and random_placement_solves
// shuffles the stock, places it and runs the board.
RNG trial_rng(uint64_t seed, int number, int trial)
{
  return RNG{seed + (uint64_t(unsigned(number)) << 32) + uint64_t(unsigned(trial))};
}

bool random_placement_solves(LEVEL *level, RNG *rng, unsigned char *grid)
{
  std::vector<int> pieces;
  for (int kind = 0; kind < TILE_KINDS; kind++) {
    // No kind can go down on more cells than there are: a larger stock is that many pieces.
    int n = level->tile_count[kind] < 0 ? RANDOM_ENDLESS_PIECES : std::min(level->tile_count[kind], RANDOM_MOST_PIECES);
    pieces.insert(pieces.end(), size_t(n), kind);
  }
  for (size_t i = pieces.size(); i > 1; i--) std::swap(pieces[i - 1], pieces[rng_below(rng, i)]);

  PLAY_STATE ps;
  init_play_state(&ps, level, 1);
  int cells[BOARD_CELLS];
  for (int kind : pieces) {
    ps.current_tile = kind;
    int n = 0;
    for (int y = 1; y < BOARD_H - 1; y++)
      for (int x = 1; x < BOARD_W - 1; x++)
        if (edit_allowed(&ps, x, y) == EDIT_DONE) cells[n++] = x + BOARD_W * y;
    if (n == 0) continue;
    int cell = cells[rng_below(rng, uint64_t(n))];
    edit_cell(&ps, cell % BOARD_W, cell / BOARD_W);
  }
  std::copy(ps.grid, ps.grid + BOARD_CELLS, grid);
  return run_grid(ps.grid).outcome == RUN_SOLVED;
}

int random_placement_count(LEVEL *level, int number, int trials, uint64_t seed,
                           std::chrono::steady_clock::time_point deadline)
{
  int solved = 0;
  unsigned char grid[BOARD_CELLS];
  for (int t = 0; t < trials; t++) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    RNG rng = trial_rng(seed, number, t);
    if (random_placement_solves(level, &rng, grid)) solved++;
  }
  return solved;
}

int random_placement_count(LEVEL *level, int number, int trials, uint64_t seed)
{
  return random_placement_count(level, number, trials, seed, std::chrono::steady_clock::time_point::max());
}

int interior_difference(const LEVEL *a, const LEVEL *b)
{
  int n = 0;
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++) n += a->grid[x + BOARD_W * y] != b->grid[x + BOARD_W * y];
  return n;
}

namespace {

// The interior as loaded, four bits a cell (codes 0..12), sixteen cells a word.
constexpr int PACKED_WORDS = ((BOARD_W - 2) * (BOARD_H - 2) + 15) / 16;
struct PACKED_LEVEL {
  uint64_t w[PACKED_WORDS];
};

PACKED_LEVEL pack_level(const LEVEL *l)
{
  PACKED_LEVEL p{};
  int i = 0;
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++, i++) p.w[i / 16] |= uint64_t(l->grid[x + BOARD_W * y] & 15) << (4 * (i % 16));
  return p;
}

// Cells differing, or some number above most once it is sure to pass it.
int packed_difference(const PACKED_LEVEL &a, const PACKED_LEVEL &b, int most)
{
  int n = 0;
  for (int k = 0; k < PACKED_WORDS && n <= most; k++) {
    uint64_t x = a.w[k] ^ b.w[k];
    n += __builtin_popcountll((x | x >> 1 | x >> 2 | x >> 3) & 0x1111111111111111ull);
  }
  return n;
}

}  // namespace

std::vector<NEAREST> nearest_levels(const std::vector<const LEVEL *> &levels, const std::vector<int> &picked)
{
  const size_t n = levels.size();
  std::vector<NEAREST> out(picked.size(), NEAREST{-1, 0});
  if (n < 2) return out;
  std::vector<PACKED_LEVEL> packed;
  for (const LEVEL *l : levels) packed.push_back(pack_level(l));
  // Two pivots: the first level, and the level furthest from it. By the triangle inequality,
  // two levels differ in at least as many cells as their distances to a pivot do.
  const int all = BOARD_CELLS;
  std::vector<int> d0, d1;
  size_t far = 0;
  for (size_t i = 0; i < n; i++) {
    d0.push_back(packed_difference(packed[0], packed[i], all));
    if (d0[i] > d0[far]) far = i;
  }
  for (size_t i = 0; i < n; i++) d1.push_back(packed_difference(packed[far], packed[i], all));
  std::vector<int> order;
  for (size_t i = 0; i < n; i++) order.push_back(int(i));
  std::sort(order.begin(), order.end(), [&](int a, int b) { return d0[a] != d0[b] ? d0[a] < d0[b] : a < b; });
  std::vector<long> place(n);
  for (size_t k = 0; k < n; k++) place[order[k]] = long(k);

  for (size_t p = 0; p < picked.size(); p++) {
    int a = picked[p];
    int best = all + 1, best_index = -1;
    auto consider = [&](int c) {
      if (std::abs(d1[a] - d1[c]) > best) return;
      int d = packed_difference(packed[a], packed[c], best);
      if (d < best || (d == best && c < best_index)) {
        best = d;
        best_index = c;
      }
    };
    // Outwards from the level's place in the order, nearer pivot distance first, while the bound
    // can still reach the best (equal: an earlier level may tie).
    long down = place[a] - 1, up = place[a] + 1;
    for (;;) {
      int gap_down = down >= 0 ? d0[a] - d0[order[down]] : all + 2;
      int gap_up = up < long(n) ? d0[order[up]] - d0[a] : all + 2;
      if (std::min(gap_down, gap_up) > best) break;
      if (gap_down <= gap_up) consider(order[down--]);
      else consider(order[up++]);
    }
    out[p] = NEAREST{best_index, best_index < 0 ? 0 : best};
  }
  return out;
}
