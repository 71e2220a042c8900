// The level solver: headless runs that note what the rules read, and a search by tile count.
#include "solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "bounds.h"
#include "game.h"
#include "play.h"
#include "propag.h"

// ---- Running a board -------------------------------------------------------------------------

struct GAME_FREE {
  void operator()(GAME *game) const { destroy_game(game); }
};

// The board at the start of a cycle, and what had been read by then.
struct SNAPSHOT {
  int tick;  // the tick about to run
  std::unique_ptr<GAME, GAME_FREE> game;
  CELL_SET read;
};

struct RECORDING;
static void clear_snapshots(RECORDING *rec);

// A run kept for the runs of its children: the board at every cycle start, the first tick that
// reads each cell (0: none), its state at the end of every cycle, and how it ended. Its snapshots
// are on the memory account.
struct RECORDING {
  RECORDING() = default;
  RECORDING(const RECORDING &) = delete;
  RECORDING &operator=(const RECORDING &) = delete;
  ~RECORDING() { clear_snapshots(this); }
  std::vector<SNAPSHOT> snapshots;
  size_t snapshot_bytes = 0;
  int first_read[BOARD_CELLS];
  STATE_SET cycle_ends;  // with the tick whose end each is
  RUN_OUTCOME outcome;
  int end_tick;   // the tick reported with the outcome
  int last_tick;  // the last tick it ran
  CELL_SET read;
};

// What a solver run keeps while it goes.
struct WATCH {
  CELL_SET read;             // the rules' own record of what they looked at
  CELL_SET before;           // the same before the tick
  RECORDING *rec;            // being recorded, or null
  const RECORDING *parent;   // the run this one branched from, or null
  int joined_at;             // the parent's tick whose end this run's state matched
};

static void clear_snapshots(RECORDING *rec)
{
  rec->snapshots.clear();
  memory_give_back(rec->snapshot_bytes);
  rec->snapshot_bytes = 0;
}

static void before_tick(void *context, int tick, const GAME *game)
{
  WATCH *w = static_cast<WATCH *>(context);
  if (w->rec && game->phase == 0) {
    // A snapshot that cannot be made is left out: a child then starts from an earlier one.
    std::unique_ptr<GAME, GAME_FREE> copy(copy_game(game));
    if (!copy) return;
    size_t bytes = sizeof(SNAPSHOT) + sizeof(GAME);
    for (const FLYING_BALL *b = game->flying; b; b = b->next) bytes += sizeof(FLYING_BALL);
    w->rec->snapshots.push_back({tick, std::move(copy), w->read});
    memory_add(bytes);
    w->rec->snapshot_bytes += bytes;
  }
}

// The cells the tick looked at for the first time were first read at this tick.
static void after_tick(void *context, int tick, const GAME *)
{
  WATCH *w = static_cast<WATCH *>(context);
  if (!w->rec) return;
  for (int k = 0; k < int(sizeof w->read.bits / sizeof w->read.bits[0]); k++) {
    uint64_t fresh = w->read.bits[k] & ~w->before.bits[k];
    for (; fresh; fresh &= fresh - 1) w->rec->first_read[64 * k + __builtin_ctzll(fresh)] = tick;
    w->before.bits[k] = w->read.bits[k];
  }
}

// A recording keeps every cycle's end state; a run branched from a parent stops as soon as its
// state is one the parent had at the end of a cycle: from there on it is the parent's run again.
static bool at_cycle_end(void *context, int tick, const std::string &state, uint64_t hash)
{
  WATCH *w = static_cast<WATCH *>(context);
  if (w->rec) find_or_add_state(&w->rec->cycle_ends, state, hash, tick);
  if (!w->parent) return false;
  int at = find_state(w->parent->cycle_ends, state, hash);
  // Only where the parent's ending still falls within this run's tick limit.
  if (at < 0 || tick + (w->parent->last_tick - at) > RUN_TICK_LIMIT) return false;
  w->joined_at = at;
  return true;
}

// Runs a GAME from the given tick on until the outcome is decided; destroys it.
static RUN_RESULT run_solver_game(GAME *game, int first_tick, const CELL_SET &read_before, RECORDING *rec,
                                  const RECORDING *parent)
{
  WATCH w{read_before, read_before, rec, parent, 0};
  RUN_OPTIONS options;
  options.stop_hopeless = true;
  options.context = &w;
  if (rec) {
    clear_snapshots(rec);
    clear_states(&rec->cycle_ends);
    memset(rec->first_read, 0, sizeof rec->first_read);
    options.before_tick = before_tick;
    options.after_tick = after_tick;
  }
  if (rec || parent) options.cycle_end = at_cycle_end;
  record_reads(&w.read);
  RUN_END r = run_game(game, first_tick, options);
  record_reads(nullptr);
  destroy_game(game);
  RUN_RESULT result{r.outcome, r.tick, w.read};
  int last = r.last;
  if (r.outcome == RUN_JOINED) {
    // It ends as the parent did. What it reads from here on the parent read too: the parent's
    // whole record covers it.
    result.outcome = parent->outcome;
    result.tick = r.last + (parent->end_tick - w.joined_at);
    last = r.last + (parent->last_tick - w.joined_at);
    for (int k = 0; k < int(sizeof result.read.bits / sizeof result.read.bits[0]); k++)
      result.read.bits[k] |= parent->read.bits[k];
  }
  if (rec) {
    rec->outcome = result.outcome;
    rec->end_tick = result.tick;
    rec->last_tick = last;
    rec->read = result.read;
  }
  return result;
}

// From the start button on; with a recording when rec is given.
static RUN_RESULT run_grid_recorded(const unsigned char *grid, RECORDING *rec)
{
  RUN_RESULT r;
  memset(&r.read, 0, sizeof r.read);
  r.tick = 0;
  if (rec) {
    clear_snapshots(rec);
    clear_states(&rec->cycle_ends);
    memset(rec->first_read, 0, sizeof rec->first_read);
  }
  int ball_and_hole_count = 0;
  for (int i = 0; i < BOARD_CELLS; i++)
    if (grid[i] > CELL_PIT && grid[i] <= CELL_BALL_DOWN) ball_and_hole_count++;
  GAME *game = ball_and_hole_count ? create_game(grid) : nullptr;
  if (!game) {
    r.outcome = RUN_NOT_STARTED;
  } else if (game->n_holes > game->n_balls) {
    // A ball fills one hole at most and balls are never made: with fewer balls than holes it can
    // only fail. Stopping here already, nothing has been read.
    r.outcome = RUN_HOPELESS;
    destroy_game(game);
  } else {
    return run_solver_game(game, 1, r.read, rec, nullptr);
  }
  if (rec) {
    rec->outcome = r.outcome;
    rec->end_tick = rec->last_tick = 0;
    rec->read = r.read;
  }
  return r;
}

RUN_RESULT run_grid(const unsigned char *grid)
{
  return run_grid_recorded(grid, nullptr);
}

bool solver_restarts = true;

// ---- Edits and clicks ------------------------------------------------------------------------

int edit_cost(const LEVEL *level, const EDIT &edit)
{
  if (level->grid[edit.cell] == CELL_EMPTY || edit.code == CELL_EMPTY) return 1;
  return 2;
}

std::vector<CLICK> edit_clicks(const LEVEL *level, const std::vector<EDIT> &edits)
{
  std::vector<CLICK> clicks;
  for (const EDIT &e : edits)
    if (level->grid[e.cell] != CELL_EMPTY)
      clicks.push_back({e.cell % BOARD_W, e.cell / BOARD_W, CELL_EMPTY});
  for (const EDIT &e : edits)
    if (e.code != CELL_EMPTY) clicks.push_back({e.cell % BOARD_W, e.cell / BOARD_W, e.code});
  return clicks;
}

std::string clicks_as_arguments(const std::vector<CLICK> &clicks)
{
  std::string s;
  for (const CLICK &c : clicks) {
    if (!s.empty()) s += ' ';
    char kind = level_cell_char(c.kind);
    std::string arg = std::to_string(c.x) + "," + std::to_string(c.y) + "," + kind;
    // Quoted where a shell would take the character for something else.
    if (kind == '\\' || kind == '*') arg = "'" + arg + "'";
    s += "--place " + arg;
  }
  return s;
}

bool apply_clicks(LEVEL *level, const std::vector<CLICK> &clicks, unsigned char *grid,
                  int *ball_and_hole_count)
{
  PLAY_STATE ps;
  init_play_state(&ps, level, 1);
  size_t refused;
  bool ok = play_clicks(&ps, clicks, &refused) == EDIT_DONE;
  memcpy(grid, ps.grid, BOARD_CELLS);
  if (ball_and_hole_count) *ball_and_hole_count = ps.ball_and_hole_count;
  return ok;
}

EDIT_RESULT play_clicks(PLAY_STATE *ps, const std::vector<CLICK> &clicks, size_t *refused)
{
  for (size_t i = 0; i < clicks.size(); i++) {
    // The player picks any kind still in stock from the palette before clicking.
    ps->current_tile = clicks[i].kind;
    EDIT_RESULT r = edit_cell(ps, clicks[i].x, clicks[i].y);
    if (r != EDIT_DONE) {
      *refused = i;
      return r;
    }
  }
  return EDIT_DONE;
}

// ---- The search ------------------------------------------------------------------------------
//
// Why looking only at cells a run has read is enough (it never misses a solution):
//
// Call an edit passive when its new code is no ball (it puts a wall, brick, deflector, bomb,
// ramp, pit or hole on a cell, or erases it; a ball's cell is read at the first tick of any run
// that gets that far, so erasing a ball is passive too). Take edit sets S and D, D
// passive, such that no cell of D is in read(S), the cells that the run of S looked at until its
// outcome was decided, as the rules themselves record them (record_reads: every look at a cell's
// top or under layer, writes included, goes through the recording accessors; the whole-board
// searches pass only balls, explosions and detonating bombs, which no passive edit puts down).
// Then the run of S + D goes tick for tick as the run of S: both start alike except on the cells
// of D; by induction, at every tick both boards are equal outside D and the cells of D still hold
// what the edits put there (a rule cannot write a cell without it being recorded), so the tick
// looks only at cells outside D and does the same in both. The only difference is that each hole D adds stays unfilled, which can only
// turn a solved run into an unsolved one. A run that fails, repeats or has fewer balls than holes
// does the same with D added. So S + D solves only if S solves without any hole in D.
//
// Now take a smallest solution S*. Build a chain: start from its balls B (placed balls are not
// passive and may stand anywhere), one at a time, then keep adding an edit of S* whose cell the run
// of the chain so far reads. When no more can be added, the rest D of S* is passive with no cell read, so the
// chain alone solves, and being a part of a smallest solution it is all of S*. Hence every smallest
// solution is reached by adding, one at a time, first balls anywhere, then edits on cells that the
// run of the edits before has read; the search below generates exactly those, by tile count, level by
// level, each set once, and so it finds every smallest solution and counts them all.

namespace {

// Sets of up to nine edits packed into 128 bits, thirteen an edit (cell and code; no edit is all
// zero, as cell 0 is on the border), in the key order of edits_key.
constexpr size_t PACKED_EDITS = 9;

bool pack_key(const std::string &key, uint64_t *lo, uint64_t *hi)
{
  size_t n = key.size() / 2;
  if (n > PACKED_EDITS) return false;
  *lo = *hi = 0;
  for (size_t i = 0; i < n; i++) {
    unsigned char a = static_cast<unsigned char>(key[2 * i]), b = static_cast<unsigned char>(key[2 * i + 1]);
    uint64_t edit = uint64_t(a) | uint64_t(b) << 8;  // cell in bits 0..8, code above it: 13 bits
    size_t bit = 13 * i;
    if (bit < 64) {
      *lo |= edit << bit;
      if (bit + 13 > 64) *hi |= edit >> (64 - bit);
    } else {
      *hi |= edit << (bit - 64);
    }
  }
  return true;
}

std::string unpack_key(uint64_t lo, uint64_t hi)
{
  std::string key;
  for (size_t i = 0; i < PACKED_EDITS; i++) {
    size_t bit = 13 * i;
    uint64_t edit = bit < 64 ? lo >> bit : hi >> (bit - 64);
    if (bit < 64 && bit + 13 > 64) edit |= hi << (64 - bit);
    edit &= 0x1fff;
    if (!edit) break;
    key.push_back(char(edit & 0xff));
    key.push_back(char(edit >> 8));
  }
  return key;
}

// A failed set, kept small: millions of them can wait for the next layer. Its edits packed, or
// for a larger set (hi == LARGE_KEY) the index of its key among its block's large keys. What its
// run read is found again when it is grown, from the run that its children start from.
struct NODE {
  uint64_t lo, hi;
};
constexpr uint64_t LARGE_KEY = uint64_t(1) << 63;

// Failed sets in blocks that never move once made, each on the memory account: a layer grows
// without copying, and stops at the bound a block at a time.
struct NODE_BLOCK {
  static constexpr size_t CAPACITY = 2048;
  NODE nodes[CAPACITY];
  size_t n = 0;
  std::vector<std::string> large;
  size_t bytes = sizeof(NODE_BLOCK);  // on the account
};

struct NODE_LIST {
  NODE_LIST() = default;
  NODE_LIST(const NODE_LIST &) = delete;
  NODE_LIST &operator=(const NODE_LIST &) = delete;
  NODE_LIST(NODE_LIST &&) = default;
  ~NODE_LIST() { clear(); }
  std::vector<std::unique_ptr<NODE_BLOCK>> blocks;

  size_t size() const
  {
    size_t n = 0;
    for (const auto &b : blocks) n += b->n;
    return n;
  }
  // False, adding nothing, when the memory bound leaves no room for it.
  bool add(const std::string &key)
  {
    if (blocks.empty() || blocks.back()->n == NODE_BLOCK::CAPACITY) {
      if (!memory_take(sizeof(NODE_BLOCK))) return false;
      NODE_BLOCK *b = new (std::nothrow) NODE_BLOCK;
      if (!b) {
        memory_give_back(sizeof(NODE_BLOCK));
        return false;
      }
      blocks.emplace_back(b);
    }
    NODE_BLOCK &b = *blocks.back();
    NODE &n = b.nodes[b.n];
    if (!pack_key(key, &n.lo, &n.hi)) {
      size_t bytes = sizeof(std::string) + key.capacity();
      if (!memory_take(bytes)) return false;
      n.lo = b.large.size();
      n.hi = LARGE_KEY;
      b.large.push_back(key);
      b.bytes += bytes;
    }
    b.n++;
    return true;
  }
  void take(NODE_LIST *from)
  {
    for (auto &b : from->blocks) blocks.push_back(std::move(b));
    from->blocks.clear();
  }
  void clear()
  {
    for (const auto &b : blocks) memory_give_back(b->bytes);
    std::vector<std::unique_ptr<NODE_BLOCK>>().swap(blocks);
  }
};

std::string node_key(const NODE_BLOCK &b, const NODE &n)
{
  return n.hi == LARGE_KEY ? b.large[n.lo] : unpack_key(n.lo, n.hi);
}

enum SEEN_ANSWER { SEEN_NEW, SEEN_BEFORE, SEEN_NO_ROOM };

// The sets of the layer being built tried so far, in shards that threads lock one at a time. A
// set has one number of tiles and so is only ever made in one layer: the layer's sets are
// forgotten when it is done. Packed sets go in open-addressed tables: one probe a set, mostly,
// where millions of sets are looked up; larger sets, rare, in a plain set of keys. All of it on
// the memory account.
struct SEEN {
  static constexpr int SHARDS = 64;
  struct TABLE {
    std::vector<std::pair<uint64_t, uint64_t>> slots;
    size_t used = 0;
    std::unordered_set<std::string> large;
    size_t bytes = 0;  // on the account
  };
  std::mutex lock[SHARDS];
  TABLE tables[SHARDS];

  ~SEEN() { clear(); }

  static uint64_t mix(uint64_t lo, uint64_t hi)
  {
    uint64_t h = (lo ^ (hi * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
  }
  // Adds the slot's pair to a table with room, without a lookup.
  static void place(std::vector<std::pair<uint64_t, uint64_t>> &slots, std::pair<uint64_t, uint64_t> k)
  {
    size_t mask = slots.size() - 1;
    size_t at = (mix(k.first, k.second) >> 6) & mask;
    while (slots[at].first | slots[at].second) at = (at + 1) & mask;
    slots[at] = k;
  }
  // Whether the table may have twice the slots: false when the bound leaves no room.
  static bool grow(TABLE &t)
  {
    size_t size = t.slots.empty() ? 1024 : 2 * t.slots.size();
    size_t bytes = size * sizeof t.slots[0];
    if (!memory_take(bytes)) return false;
    std::vector<std::pair<uint64_t, uint64_t>> bigger;
    try {
      bigger.assign(size, {0, 0});
    } catch (const std::bad_alloc &) {
      memory_give_back(bytes);
      return false;
    }
    for (const auto &k : t.slots)
      if (k.first | k.second) place(bigger, k);
    memory_give_back(t.slots.size() * sizeof t.slots[0]);
    t.bytes += bytes - t.slots.size() * sizeof t.slots[0];
    t.slots.swap(bigger);
    return true;
  }
  SEEN_ANSWER insert(const std::string &key)
  {
    uint64_t lo, hi;
    if (!pack_key(key, &lo, &hi)) {
      size_t shard = std::hash<std::string>{}(key) % SHARDS;
      std::lock_guard<std::mutex> hold(lock[shard]);
      TABLE &t = tables[shard];
      if (t.large.count(key)) return SEEN_BEFORE;
      size_t bytes = key.capacity() + 64;  // the key and its node, about
      if (!memory_take(bytes)) return SEEN_NO_ROOM;
      t.large.insert(key);
      t.bytes += bytes;
      return SEEN_NEW;
    }
    uint64_t h = mix(lo, hi);
    size_t shard = h % SHARDS;
    std::lock_guard<std::mutex> hold(lock[shard]);
    TABLE &t = tables[shard];
    if (t.slots.empty() && !grow(t)) return SEEN_NO_ROOM;
    size_t mask = t.slots.size() - 1;
    size_t at = (h >> 6) & mask;
    for (;; at = (at + 1) & mask) {
      auto &slot = t.slots[at];
      if (slot.first == lo && slot.second == hi) return SEEN_BEFORE;
      if (!(slot.first | slot.second)) break;
    }
    // At most three quarters full.
    if (4 * (t.used + 1) > 3 * t.slots.size()) {
      if (!grow(t)) return SEEN_NO_ROOM;
      place(t.slots, {lo, hi});
    } else {
      t.slots[at] = {lo, hi};
    }
    t.used++;
    return SEEN_NEW;
  }
  void clear()
  {
    for (TABLE &t : tables) {
      std::vector<std::pair<uint64_t, uint64_t>>().swap(t.slots);
      t.used = 0;
      std::unordered_set<std::string>().swap(t.large);
      memory_give_back(t.bytes);
      t.bytes = 0;
    }
  }
};

struct SEARCH {
  LEVEL *level;
  int stock[TILE_KINDS];
  SEEN seen;
  std::vector<NODE_LIST> frontier;          // by tiles: the sets of that many tiles that failed
  std::mutex lock;                          // over result and frontier
  SOLVE_RESULT result;
  std::string best_key;                     // of result.solution
  std::chrono::steady_clock::time_point start;
  double time_limit;
  long max_runs;
  std::atomic<long> runs_handed_over;       // result.runs, for workers to read without the lock
  std::atomic<bool> timed_out;              // stopped at a limit
  std::atomic<int> limit;                   // the first limit reached
  SOLVER_THREADS *threads;
};

// What one worker gathers over a layer before handing it over.
struct GATHERED {
  NODE_LIST failed;
  long runs = 0, cut_runs = 0, n_solutions = 0;
  std::vector<EDIT> best;
  std::string best_key;
  int best_tick = 0;
};

// Stops the search at a limit: the first one reached is the one reported.
void stop_search(SEARCH &s, SOLVE_LIMIT why)
{
  int none = SOLVE_LIMIT_NONE;
  s.limit.compare_exchange_strong(none, why);
  s.timed_out = true;
}

}  // namespace

// Two bytes an edit: the low byte of the cell, then its high bit and the code above it. Short
// enough for the string to hold seven edits without allocating.
static std::string edits_key(const std::vector<EDIT> &edits)
{
  std::string k;
  for (const EDIT &e : edits) {
    k.push_back(char(e.cell & 0xff));
    k.push_back(char(e.cell >> 8 | e.code << 1));
  }
  return k;
}

static std::vector<EDIT> key_edits(const std::string &key)
{
  std::vector<EDIT> edits;
  for (size_t i = 0; i + 1 < key.size(); i += 2) {
    unsigned char lo = static_cast<unsigned char>(key[i]), hi = static_cast<unsigned char>(key[i + 1]);
    edits.push_back({lo | (hi & 1) << 8, hi >> 1});
  }
  return edits;
}

// The stock a set of edits takes, kind by kind (the eraser's included).
static void stock_used(const LEVEL *level, const std::vector<EDIT> &edits, int *used)
{
  memset(used, 0, TILE_KINDS * sizeof *used);
  for (const EDIT &e : edits) {
    if (level->grid[e.cell] != CELL_EMPTY) used[CELL_EMPTY]++;
    if (e.code != CELL_EMPTY) used[e.code]++;
  }
}

static bool in_stock(const SEARCH &s, const int *used, int kind)
{
  if (s.stock[kind] < 0) return true;  // a negative stock never runs out
  return used[kind] < s.stock[kind];
}

static double elapsed(const SEARCH &s)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

// Runs the grid of a set made of the recorded parent and one more edit. Up to the first tick
// that reads the edited cell the run is the parent's (the argument above), so a passive edit
// starts from the parent's board at the start of that tick's cycle, and stops as soon as it is
// back on the parent's track. Balls act from the first tick on and start from the beginning.
static RUN_RESULT run_edit(const SEARCH &s, const std::vector<EDIT> &edits, const EDIT &edit, const RECORDING *rec,
                           bool *refused)
{
  // From the start: the board as the editor makes it.
  auto from_start = [&]() {
    unsigned char grid[BOARD_CELLS];
    *refused = !apply_clicks(s.level, edit_clicks(s.level, edits), grid, nullptr);
    return *refused ? RUN_RESULT{} : run_grid(grid);
  };
  int base = s.level->grid[edit.cell];
  if (!solver_restarts || !rec || is_ball_tile(edit.code) || is_ball_tile(base) || rec->first_read[edit.cell] <= 0)
    return from_start();
  // The last cycle start at or before the first tick that reads the cell.
  int t = rec->first_read[edit.cell];
  auto after = std::upper_bound(rec->snapshots.begin(), rec->snapshots.end(), t,
                                [](int tick, const SNAPSHOT &sn) { return tick < sn.tick; });
  if (after == rec->snapshots.begin()) return from_start();
  const SNAPSHOT &snap = *(after - 1);
  if (snap.game->top[edit.cell] != base) return from_start();
  GAME *game = copy_game(snap.game.get());
  if (!game) return from_start();
  *refused = false;
  game->top[edit.cell] = (unsigned char)edit.code;
  if (edit.code == CELL_HOLE) game->n_holes++;
  return run_solver_game(game, snap.tick, snap.read, nullptr, rec);
}

// Tries the set parent + edit, of the given total tiles.
static void try_set(SEARCH &s, const std::vector<EDIT> &parent, const int *parent_used, const EDIT &edit,
                    const RECORDING *rec, GATHERED *g)
{
  if (s.timed_out) return;
  int needed_erase = s.level->grid[edit.cell] != CELL_EMPTY;
  int needed_kind = edit.code;
  int used[TILE_KINDS];
  memcpy(used, parent_used, sizeof used);
  if (needed_erase) {
    if (!in_stock(s, used, CELL_EMPTY)) return;
    used[CELL_EMPTY]++;
  }
  if (needed_kind != CELL_EMPTY) {
    if (!in_stock(s, used, needed_kind)) return;
    used[needed_kind]++;
  }
  std::vector<EDIT> edits = parent;
  auto at = std::lower_bound(edits.begin(), edits.end(), edit,
                             [](const EDIT &a, const EDIT &b) { return a.cell < b.cell; });
  edits.insert(at, edit);
  std::string key = edits_key(edits);
  SEEN_ANSWER seen = s.seen.insert(key);
  if (seen == SEEN_BEFORE) return;
  if (seen == SEEN_NO_ROOM || memory_over()) return stop_search(s, SOLVE_LIMIT_MEMORY);
  if (elapsed(s) > s.time_limit) return stop_search(s, SOLVE_LIMIT_TIME);
  if (s.max_runs && s.runs_handed_over + g->runs >= s.max_runs) return stop_search(s, SOLVE_LIMIT_RUNS);
  bool refused = false;
  RUN_RESULT r = run_edit(s, edits, edit, rec, &refused);
  if (refused) return;
  g->runs++;
  if (r.outcome == RUN_TOO_LONG) g->cut_runs++;
  if (r.outcome == RUN_SOLVED) {
    g->n_solutions++;
    // The earliest solved, and of those the first in the order of their edits: the same answer
    // whatever the threads do.
    if (g->best.empty() || r.tick < g->best_tick || (r.tick == g->best_tick && key < g->best_key)) {
      g->best = edits;
      g->best_key = key;
      g->best_tick = r.tick;
    }
    return;
  }
  if (!g->failed.add(key)) stop_search(s, SOLVE_LIMIT_MEMORY);
}

// Whether every edit of the set puts a ball down.
static bool only_balls(const std::vector<EDIT> &edits)
{
  for (const EDIT &e : edits)
    if (e.code < CELL_BALL_LEFT) return false;
  return true;
}

static bool edited(const std::vector<EDIT> &edits, int cell)
{
  for (const EDIT &e : edits)
    if (e.cell == cell) return true;
  return false;
}

// Every child of one parent: the parent and one edit of the given cost.
static void grow_parent(SEARCH &s, const std::string &key, int cost, RECORDING *rec, GATHERED *g)
{
  std::vector<EDIT> edits = key_edits(key);
  int used[TILE_KINDS];
  stock_used(s.level, edits, used);
  // The parent's run again, from the start: what it reads, and (recorded) where its children's
  // runs can start.
  CELL_SET parent_read;
  {
    unsigned char grid[BOARD_CELLS];
    apply_clicks(s.level, edit_clicks(s.level, edits), grid, nullptr);
    parent_read = run_grid_recorded(grid, solver_restarts ? rec : nullptr).read;
  }
  bool balls_only = only_balls(edits);
  for (int y = 1; y < BOARD_H - 1; y++)
    for (int x = 1; x < BOARD_W - 1; x++) {
      int cell = x + BOARD_W * y;
      unsigned char base = s.level->grid[cell];
      if (base == CELL_HOLE || edited(edits, cell)) continue;
      bool read = parent_read.has(cell);
      // Balls go anywhere but only before any other edit; the rest only where the run read.
      int first = read ? CELL_EMPTY : CELL_BALL_LEFT;
      int last = read || balls_only ? CELL_BALL_DOWN : CELL_HOLE;
      for (int code = first; code <= last; code++) {
        if (code == base || (code >= CELL_BALL_LEFT && !balls_only)) continue;
        EDIT e{cell, code};
        if (edit_cost(s.level, e) != cost) continue;
        try_set(s, edits, used, e, solver_restarts ? rec : nullptr, g);
      }
    }
}

// Hands a worker's layer over to the search.
static void hand_over(SEARCH &s, int tiles, GATHERED *g)
{
  std::lock_guard<std::mutex> hold(s.lock);
  s.frontier[tiles].take(&g->failed);
  s.result.runs += g->runs;
  s.runs_handed_over = s.result.runs;
  s.result.cut_runs += g->cut_runs;
  s.result.n_solutions += g->n_solutions;
  if (!g->best.empty() && (s.result.solution.empty() || g->best_tick < s.result.tick ||
                           (g->best_tick == s.result.tick && g->best_key < s.best_key))) {
    s.result.solution = g->best;
    s.best_key = g->best_key;
    s.result.tick = g->best_tick;
    s.result.tiles = tiles;
  }
}

static bool take_thread(SOLVER_THREADS *t)
{
  if (!t) return false;
  int spare = t->spare.load();
  while (spare > 0)
    if (t->spare.compare_exchange_weak(spare, spare - 1)) return true;
  return false;
}

// Every set of `tiles` tiles made of a failed set of tiles - cost and one edit of that cost. The
// parents are shared out to the calling thread and to helpers started while spare threads last.
static void grow(SEARCH &s, int tiles, int cost)
{
  if (tiles - cost < 0) return;
  const NODE_LIST &parents = s.frontier[tiles - cost];
  // Where each block's parents start in the order they are shared out.
  std::vector<size_t> starts;
  size_t n_parents = 0;
  for (const auto &b : parents.blocks) {
    starts.push_back(n_parents);
    n_parents += b->n;
  }
  std::atomic<size_t> next{0};
  // Grows parent p; an allocation that fails stops the search at the memory bound, never the tool.
  auto grow_one = [&](size_t p, RECORDING *rec, GATHERED *g) {
    size_t k = size_t(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin()) - 1;
    const NODE_BLOCK &b = *parents.blocks[k];
    const NODE &n = b.nodes[p - starts[k]];
    try {
      grow_parent(s, node_key(b, n), cost, rec, g);
    } catch (const std::bad_alloc &) {
      stop_search(s, SOLVE_LIMIT_MEMORY);
    }
  };
  auto work = [&]() {
    RECORDING rec;
    GATHERED g;
    for (size_t p; !s.timed_out && (p = next++) < n_parents;) grow_one(p, &rec, &g);
    hand_over(s, tiles, &g);
  };
  std::vector<std::thread> helpers;
  RECORDING rec;
  GATHERED g;
  for (size_t p; !s.timed_out && (p = next++) < n_parents;) {
    // More helpers while parents are left for them.
    while (p + 1 + helpers.size() < n_parents && take_thread(s.threads)) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error &) {
        if (s.threads) s.threads->spare++;
        break;
      }
    }
    grow_one(p, &rec, &g);
  }
  hand_over(s, tiles, &g);
  for (std::thread &h : helpers) h.join();
  if (s.threads) s.threads->spare += int(helpers.size());
}

SOLVE_RESULT solve_level(LEVEL *level, int max_tiles, double time_limit, SOLVER_THREADS *threads, long max_runs)
{
  SEARCH s;
  s.level = level;
  memcpy(s.stock, level->tile_count, sizeof s.stock);
  s.start = std::chrono::steady_clock::now();
  s.time_limit = time_limit;
  s.max_runs = max_runs;
  s.runs_handed_over = 0;
  s.timed_out = false;
  s.limit = SOLVE_LIMIT_NONE;
  s.threads = threads;
  s.result = SOLVE_RESULT{SOLVE_NONE, {}, 0, 0, 0, 0, 0, 0, 0.0};

  int most = 0;
  for (int k = 0; k < TILE_KINDS; k++) {
    if (s.stock[k] < 0) most = 2 * BOARD_CELLS;
    else most = int(std::min<long long>(2 * BOARD_CELLS, (long long)most + s.stock[k]));
  }
  if (max_tiles < 0 || max_tiles > most) max_tiles = most;

  s.frontier.resize(max_tiles + 1);
  // The level as loaded.
  unsigned char grid[BOARD_CELLS];
  apply_clicks(level, {}, grid, nullptr);
  RUN_RESULT r = run_grid(grid);
  s.result.runs++;
  if (r.outcome == RUN_SOLVED) {
    s.result.status = SOLVE_FOUND;
    s.result.tick = r.tick;
    s.result.n_solutions = 1;
    s.result.seconds = elapsed(s);
    return s.result;
  }
  s.result.proven_tiles = 1;
  if (!s.frontier[0].add("")) stop_search(s, SOLVE_LIMIT_MEMORY);

  for (int tiles = 1; tiles <= max_tiles && !s.timed_out; tiles++) {
    grow(s, tiles, 1);
    grow(s, tiles, 2);
    s.seen.clear();
    if (s.timed_out) break;
    if (!s.result.solution.empty()) {
      s.result.status = SOLVE_FOUND;
      break;
    }
    s.result.proven_tiles = tiles + 1;
    if (tiles >= 2) s.frontier[tiles - 2].clear();  // no longer grown from
    if (s.frontier[tiles].blocks.empty() && (tiles < 1 || s.frontier[tiles - 1].blocks.empty())) break;
  }
  if (s.timed_out) {
    s.result.status = SOLVE_TIME_OUT;
    s.result.limit = SOLVE_LIMIT(s.limit.load());
  }
  s.result.seconds = elapsed(s);
  return s.result;
}
