// The one run loop of the level tools.
#include "run_loop.h"

#include <cstring>
#include <string>

#include "bounds.h"
#include "propag.h"

// Runs a game tick by tick until it is decided, repeats itself or reaches a limit. At the end of a
// cycle, when the phase is 0, run_game has the board written out as a byte string, hashes it and
// looks it up in a STATE_SET; a match means the game is going round in a loop. The set is an
// open-addressed hash table over states stored end to end in one arena, and its memory growth is
// reported to a shared account. The set and the string buffer are reused by later runs on the same
// thread, so a run starts by clearing the set.
void game_state(const GAME *game, std::string *s)
{
  // The string is reused: this cuts off what was appended last time, and both halves are
  // overwritten below.
  s->resize(2 * BOARD_CELLS);
  char *out = &(*s)[0];
  memcpy(out, game->top, BOARD_CELLS);
  // Eight cells at a time: a kept cell's top is 9 or more (codes are below 128, so adding 119 to
  // each byte sets its high bit exactly then, carrying into no other byte) and not 17.
  constexpr uint64_t ONES = 0x0101010101010101ull, HIGH = 0x8080808080808080ull, LOW7 = 0x7f7f7f7f7f7f7f7full;
  int i = 0;
  for (; i + 8 <= BOARD_CELLS; i += 8) {
    uint64_t t, u;
    memcpy(&t, game->top + i, 8);
    memcpy(&u, game->under + i, 8);
    uint64_t at_least_9 = (t + ONES * (128 - CELL_BALL_LEFT)) & HIGH;
    uint64_t x = t ^ (ONES * CELL_HOLE_FILLED);
    // A byte of x is zero just where the top is 17. Adding 127 to its low seven bits sets the high
    // bit for other values: top 16 gives 1 + 127 = 128, top 17 gives 127. Inverting leaves the bit
    // on the 17s.
    uint64_t is_17 = ~(((x & LOW7) + LOW7) | x) & HIGH;
    // Each marked byte becomes 0x01, then 0xff, with no carry between bytes.
    uint64_t mask = ((at_least_9 & ~is_17) >> 7) * 0xff;
    // Clearing the under layer elsewhere makes boards that differ just there count as the same
    // state.
    u &= mask;
    memcpy(out + BOARD_CELLS + i, &u, 8);
  }
  // With 300 cells, the words cover 296 and this loop the last four.
  for (; i < BOARD_CELLS; i++) {
    unsigned char c = game->top[i];
    bool kept = c >= CELL_BALL_LEFT && c != CELL_HOLE_FILLED;
    out[BOARD_CELLS + i] = kept ? char(game->under[i]) : 0;
  }
  s->push_back(char(game->phase));
  s->append(reinterpret_cast<const char *>(&game->n_balls), sizeof game->n_balls);
  s->append(reinterpret_cast<const char *>(&game->n_holes), sizeof game->n_holes);
  // Balls are written in list order, so the same balls in another order make a different state.
  for (const FLYING_BALL *b = game->flying; b; b = b->next) {
    const char node[4] = {char(b->x), char(b->y), char(b->air_time), char(b->direction)};
    s->append(node, 4);
  }
}

uint64_t state_hash(const std::string &state)
{
  // Four lanes side by side, mixed at the end: a state is some 600 bytes, hashed every cycle.
  uint64_t h[4] = {0x243F6A8885A308D3ull ^ state.size(), 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                   0x082EFA98EC4E6C89ull};
  size_t i = 0;
  for (; i + 32 <= state.size(); i += 32)
    for (int lane = 0; lane < 4; lane++) {
      uint64_t w;
      memcpy(&w, state.data() + i + 8 * lane, 8);
      h[lane] = (h[lane] ^ w) * 0x9E3779B97F4A7C15ull;
      h[lane] ^= h[lane] >> 29;
    }
  uint64_t r = h[0] ^ (h[1] * 0xBF58476D1CE4E5B9ull) ^ (h[2] * 0x94D049BB133111EBull) ^ (h[3] * 0xD6E8FEB86659FD93ull);
  // The bytes after the last full block of 32 go in one by one.
  for (; i < state.size(); i++) r = (r ^ static_cast<unsigned char>(state[i])) * 0x100000001B3ull;
  // Folds high bits into the low ones, which choose the slot in the table.
  return r ^ (r >> 31);
}

STATE_SET::~STATE_SET()
{
  memory_give_back(charged);
}

// Puts the set's growth on the account.
static void account(STATE_SET *set)
{
  // Capacities are counted, not sizes, because clearing a set keeps its buffers.
  size_t bytes = set->arena.capacity() + set->start.capacity() * sizeof set->start[0] +
                 set->tick.capacity() * sizeof set->tick[0] + set->hash.capacity() * sizeof set->hash[0] +
                 set->slot.capacity() * sizeof set->slot[0];
  if (bytes > set->charged) {
    memory_add(bytes - set->charged);
    set->charged = bytes;
  }
}

void clear_states(STATE_SET *set)
{
  set->arena.clear();
  // State k occupies start[k] up to start[k + 1] in the arena, so start holds one entry more than
  // there are states.
  set->start.assign(1, 0);
  set->tick.clear();
  set->hash.clear();
  // The slot count stays a power of two, since positions are found by masking. An untouched table
  // of 64 is already all zero.
  if (set->slot.size() != 64 || set->used) set->slot.assign(64, 0);
  set->used = 0;
}

static bool same_state(const STATE_SET &set, int k, const std::string &state)
{
  size_t len = set.start[k + 1] - set.start[k];
  return len == state.size() && memcmp(set.arena.data() + set.start[k], state.data(), len) == 0;
}

// Returns the tick stored with an equal state, or -1. Probing ends because at least half the slots
// are empty.
int find_state(const STATE_SET &set, const std::string &state, uint64_t hash)
{
  if (set.slot.empty()) return -1;
  size_t mask = set.slot.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    // Slots hold the state's index plus one, so that 0 can mean empty.
    int k = set.slot[at] - 1;
    if (k < 0) return -1;
    if (set.hash[k] == hash && same_state(set, k, state)) return set.tick[k];
  }
}

// An equal state keeps its first tick, which is returned; a new one is added and gives -1.
int find_or_add_state(STATE_SET *set, const std::string &state, uint64_t hash, int tick)
{
  if (set->start.empty()) clear_states(set);
  size_t mask = set->slot.size() - 1;
  size_t at = hash & mask;
  for (;; at = (at + 1) & mask) {
    int k = set->slot[at] - 1;
    if (k < 0) break;
    if (set->hash[k] == hash && same_state(*set, k, state)) return set->tick[k];
  }
  int k = int(set->tick.size());
  set->arena.append(state);
  set->start.push_back(uint32_t(set->arena.size()));
  set->tick.push_back(tick);
  set->hash.push_back(hash);
  set->slot[at] = k + 1;
  // With 64 slots, the 33rd state makes 66 > 64 and doubles the table to 128.
  if (2 * ++set->used > set->slot.size()) {  // at most half full: grow and place every state again
    set->slot.assign(2 * set->slot.size(), 0);
    mask = set->slot.size() - 1;
    for (int j = 0; j <= k; j++) {
      // The stored hashes save reading the states again, and as they all differ, finding a free
      // slot is enough.
      size_t a = set->hash[j] & mask;
      while (set->slot[a]) a = (a + 1) & mask;
      set->slot[a] = j + 1;
    }
  }
  account(set);
  return -1;
}

// In the result, last is the last tick played and tick the one the outcome refers to. With no
// ticks to play, both are first_tick - 1.
RUN_END run_game(GAME *game, int first_tick, const RUN_OPTIONS &o)
{
  RUN_END r{RUN_TOO_LONG, first_tick - 1, first_tick - 1};
  bool fixed = o.fixed_ticks >= 0;
  // RUN_TICK_LIMIT is an absolute tick number, not a count from first_tick.
  int last_tick = fixed ? first_tick - 1 + o.fixed_ticks : RUN_TICK_LIMIT;
  bool decided = false;
  // The states at the end of each cycle so far, kept per thread from run to run.
  static thread_local STATE_SET seen;
  // A callback that called run_game on this thread would clear the outer run's states.
  static thread_local std::string state;
  clear_states(&seen);
  // Storing the starting state lets a return to it count as a repeat.
  if (!fixed && game->phase == 0) {
    game_state(game, &state);
    find_or_add_state(&seen, state, state_hash(state), first_tick - 1);
  }
  for (int tick = first_tick; tick <= last_tick; tick++) {
    if (o.before_tick) o.before_tick(o.context, tick, game);
    propagate_game(game);
    // Called before the outcome is tested, so the deciding tick is reported too.
    if (o.after_tick) o.after_tick(o.context, tick, game);
    r.last = tick;
    // Fixed runs play on after a decision, but the result stands.
    if (decided) continue;
    r.tick = tick;
    GAME_OUTCOME outcome = game_outcome(game);
    if (outcome != GAME_GOING) {
      r.outcome = outcome == GAME_SOLVED ? RUN_SOLVED : RUN_FAILED;
      decided = true;
      if (fixed) continue;
      return r;
    }
    if (fixed) continue;
    if (o.stop_hopeless && game->n_holes > game->n_balls) {
      r.outcome = RUN_HOPELESS;
      return r;
    }
    if (game->phase == 0) {
      game_state(game, &state);
      uint64_t hash = state_hash(state);
      int earlier = find_or_add_state(&seen, state, hash, tick);
      if (earlier >= 0) {
        r.outcome = RUN_REPEATS;
        // A state stored at tick 40 and met again at 64 gives tick 40 and last 64, a period of 24.
        r.tick = earlier;
        return r;
      }
      // Reached just for states new to this run; a true answer ends it at the current tick.
      if (o.cycle_end && o.cycle_end(o.context, tick, state, hash)) {
        r.outcome = RUN_JOINED;
        return r;
      }
    }
  }
  if (!decided) r.outcome = RUN_TOO_LONG;  // a decision within fixed ticks keeps its own tick
  return r;
}
