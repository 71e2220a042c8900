// Slack: the other ways to solve a level with one tile more than it needs.
//
// A solution S of k + 1 tiles (k the smallest) that holds no smallest solution is reached the way
// the solver reaches its smallest ones: balls first, then, one at a time, an edit on a cell that
// the run of the edits before read. Take S's chain built that way; when it stops, the edits left
// are on cells no run read, so the chain alone solves. A chain of k tiles or fewer that solved
// would be a smallest solution inside S, so the chain is all of S, and every step before it failed.
// So growing the failed sets of k and k - 1 tiles by one read edit finds every such S.
#include "measures.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "bounds.h"
#include "play.h"

namespace {

struct SET_NODE {
  std::vector<EDIT> edits;  // sorted by cell
  CELL_SET read;
};

// The sets of one layer tried so far, in shards that threads lock one at a time.
struct TRIED {
  static constexpr int SHARDS = 64;
  std::mutex lock[SHARDS];
  std::unordered_set<std::string> sets[SHARDS];
  bool insert(const std::string &key)
  {
    size_t shard = std::hash<std::string>{}(key) % SHARDS;
    std::lock_guard<std::mutex> hold(lock[shard]);
    return sets[shard].insert(key).second;
  }
  void clear()
  {
    for (auto &s : sets) std::unordered_set<std::string>().swap(s);
  }
};

// What a set kept costs, in the tables of sets tried or in a layer, about: the account is kept in
// blocks of MEMORY_BLOCK, taken by each worker as it needs them and given back at the end.
constexpr size_t SET_BYTES = 96;
constexpr size_t MEMORY_BLOCK = size_t(1) << 20;

struct SLACK_SEARCH {
  LEVEL *level;
  int cap;
  long max_runs;
  std::atomic<long> runs{0};
  std::atomic<bool> out_of_runs{false};  // or of memory: the count stops there
  std::atomic<size_t> taken{0};          // bytes taken from the memory account
  std::atomic<int> found{0};  // in the top layer: slack found so far, for stopping at the cap
  TRIED tried;
  std::vector<std::vector<SET_NODE>> layers;  // failed sets by tiles
  std::vector<std::vector<EDIT>> smallest;
  bool top = false;  // growing the layer of smallest + 1 tiles
  SOLVER_THREADS *threads;
};

struct LAYER_GAIN {
  std::vector<SET_NODE> failed;
  std::vector<std::vector<EDIT>> solved;
  size_t allowance = 0;  // bytes of the worker's blocks not yet used
};

// Room for one more set kept; false, stopping the count, when the memory bound is reached.
bool room_for_a_set(SLACK_SEARCH &s, LAYER_GAIN *gain)
{
  if (gain->allowance < SET_BYTES) {
    if (!memory_take(MEMORY_BLOCK)) {
      s.out_of_runs = true;
      return false;
    }
    s.taken += MEMORY_BLOCK;
    gain->allowance += MEMORY_BLOCK;
  }
  gain->allowance -= SET_BYTES;
  return true;
}

std::string set_key(const std::vector<EDIT> &edits)
{
  std::string k;
  for (const EDIT &e : edits) {
    k.push_back(char(e.cell & 0xff));
    k.push_back(char(e.cell >> 8 | e.code << 1));
  }
  return k;
}

void grow_one(SLACK_SEARCH &s, const SET_NODE &parent, int cost, LAYER_GAIN *gain)
{
  const LEVEL *level = s.level;
  int used[TILE_KINDS] = {};
  bool balls_only = true;
  for (const EDIT &e : parent.edits) {
    if (level->grid[e.cell] != CELL_EMPTY) used[CELL_EMPTY]++;
    if (e.code != CELL_EMPTY) used[e.code]++;
    balls_only &= is_ball_tile(e.code);
  }
  auto in_stock = [&](int kind) { return level->tile_count[kind] < 0 || used[kind] < level->tile_count[kind]; };
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++) {
      int cell = x + BOARD_W * y;
      int base = level->grid[cell];
      if (base == CELL_HOLE) continue;
      if (std::any_of(parent.edits.begin(), parent.edits.end(), [&](const EDIT &e) { return e.cell == cell; }))
        continue;
      bool read = parent.read.has(cell);
      // Balls anywhere, but only before any other edit; the rest only where the run read.
      int first = read ? CELL_EMPTY : CELL_BALL_LEFT;
      int last = read || balls_only ? CELL_BALL_DOWN : CELL_HOLE;
      for (int code = first; code <= last; code++) {
        if (code == base || (is_ball_tile(code) && !balls_only)) continue;
        EDIT e{cell, code};
        if (edit_cost(level, e) != cost) continue;
        if (base != CELL_EMPTY && !in_stock(CELL_EMPTY)) continue;
        if (code != CELL_EMPTY && !in_stock(code)) continue;
        std::vector<EDIT> edits = parent.edits;
        edits.insert(std::lower_bound(edits.begin(), edits.end(), e,
                                      [](const EDIT &a, const EDIT &b) { return a.cell < b.cell; }),
                     e);
        if (s.out_of_runs || (s.top && s.found >= s.cap)) return;
        if (!room_for_a_set(s, gain)) return;
        if (!s.tried.insert(set_key(edits))) continue;
        if ((s.max_runs && s.runs >= s.max_runs) || memory_over()) {
          s.out_of_runs = true;
          return;
        }
        unsigned char grid[BOARD_CELLS];
        if (!apply_clicks(s.level, edit_clicks(level, edits), grid, nullptr)) continue;
        s.runs++;
        RUN_RESULT r = run_grid(grid);
        if (r.outcome == RUN_SOLVED) {
          if (s.top) {
            bool holds = std::any_of(s.smallest.begin(), s.smallest.end(),
                                     [&](const std::vector<EDIT> &t) { return solution_holds(edits, t); });
            if (holds) continue;
            s.found++;
          }
          gain->solved.push_back(std::move(edits));
        } else if (!s.top) {
          gain->failed.push_back({std::move(edits), r.read});
        }
      }
    }
}

bool take_thread(SOLVER_THREADS *t)
{
  if (!t) return false;
  int spare = t->spare.load();
  while (spare > 0)
    if (t->spare.compare_exchange_weak(spare, spare - 1)) return true;
  return false;
}

// Every set of `tiles` tiles made of a failed set and one read edit; the failed ones are kept
// for the next layers, the solved ones returned.
std::vector<std::vector<EDIT>> grow_layer(SLACK_SEARCH &s, int tiles)
{
  std::vector<std::pair<const SET_NODE *, int>> work;  // parent, cost
  for (int cost = 1; cost <= 2; cost++)
    if (tiles - cost >= 0)
      for (const SET_NODE &p : s.layers[tiles - cost]) work.push_back({&p, cost});
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::vector<SET_NODE> failed;
  std::vector<std::vector<EDIT>> solved;
  auto worker = [&]() {
    LAYER_GAIN gain;
    for (size_t i; !s.out_of_runs && (i = next++) < work.size();) grow_one(s, *work[i].first, work[i].second, &gain);
    std::lock_guard<std::mutex> hold(lock);
    failed.insert(failed.end(), std::make_move_iterator(gain.failed.begin()), std::make_move_iterator(gain.failed.end()));
    solved.insert(solved.end(), std::make_move_iterator(gain.solved.begin()), std::make_move_iterator(gain.solved.end()));
  };
  std::vector<std::thread> helpers;
  while (helpers.size() + 1 < work.size() / 64 + 1 && take_thread(s.threads)) helpers.emplace_back(worker);
  worker();
  for (std::thread &h : helpers) h.join();
  if (s.threads) s.threads->spare += int(helpers.size());
  s.tried.clear();
  // The order of threads must not show: sets in the order of their edits.
  auto by_key = [](const std::vector<EDIT> &a, const std::vector<EDIT> &b) { return set_key(a) < set_key(b); };
  std::sort(solved.begin(), solved.end(), by_key);
  s.layers[tiles] = std::move(failed);
  return solved;
}

}  // namespace

bool solution_holds(const std::vector<EDIT> &big, const std::vector<EDIT> &small)
{
  for (const EDIT &e : small) {
    auto at = std::find_if(big.begin(), big.end(), [&](const EDIT &b) { return b.cell == e.cell; });
    if (at == big.end() || (at->code != e.code && e.code != CELL_EMPTY)) return false;
  }
  return true;
}

SLACK_RESULT count_slack(LEVEL *level, int cap, long max_runs, SOLVER_THREADS *threads)
{
  SLACK_SEARCH s;
  s.level = level;
  s.cap = cap;
  s.max_runs = max_runs;
  s.threads = threads;
  SLACK_RESULT result{0, false, 0, {}};
  unsigned char grid[BOARD_CELLS];
  apply_clicks(level, {}, grid, nullptr);
  RUN_RESULT r = run_grid(grid);
  s.runs++;
  if (r.outcome == RUN_SOLVED) {  // nothing to add: every set holds the empty solution
    result.complete = true;
    result.runs = s.runs;
    result.smallest.push_back({});
    return result;
  }
  int most = 0;
  for (int k = 0; k < TILE_KINDS; k++)
    most = level->tile_count[k] < 0 ? 2 * BOARD_CELLS : std::min(2 * BOARD_CELLS, most + level->tile_count[k]);
  s.layers.resize(size_t(most) + 2);
  s.layers[0].push_back({{}, r.read});
  for (int tiles = 1; tiles <= most && !s.out_of_runs; tiles++) {
    std::vector<std::vector<EDIT>> solved = grow_layer(s, tiles);
    if (s.out_of_runs) break;
    if (!solved.empty()) {
      s.smallest = std::move(solved);
      if (tiles < most) {
        s.top = true;
        result.count = int(grow_layer(s, tiles + 1).size());
      }
      result.count = std::min(result.count, cap);
      result.complete = !s.out_of_runs || result.count >= cap;
      break;
    }
    if (tiles >= 2) std::vector<SET_NODE>().swap(s.layers[tiles - 2]);
    if (s.layers[tiles].empty() && s.layers[tiles - 1].empty()) {
      result.complete = true;  // nothing solves it: no slack either
      break;
    }
  }
  result.runs = s.runs;
  result.smallest = std::move(s.smallest);
  memory_give_back(s.taken);
  return result;
}
