// The one run loop of the level tools: run, solve, rate and generate play a board through it, so
// that they share one tick limit and one test for a board that never ends.
#ifndef RUN_LOOP_H
#define RUN_LOOP_H

#include <cstdint>
#include <string>
#include <vector>

#include "game.h"

// A run still going after this many ticks is given up on: 6250 cycles of 16 ticks.
constexpr int RUN_TICK_LIMIT = 100000;

enum RUN_OUTCOME {
  RUN_SOLVED,       // every hole filled (tested first: a last ball into the last hole solves)
  RUN_FAILED,       // no ball left with holes left
  RUN_HOPELESS,     // fewer balls than unfilled holes: it can only fail (only with stop_hopeless)
  RUN_REPEATS,      // the board came back to the state it had at the end of an earlier cycle
  RUN_TOO_LONG,     // still going at the tick limit, or after fixed_ticks
  RUN_NOT_STARTED,  // no ball and no hole on the board: the start button does nothing
  RUN_JOINED        // the cycle_end hook ended it: it reached a state whose outcome is known
};

struct RUN_END {
  RUN_OUTCOME outcome;
  int tick;  // the tick that decided it; REPEATS: the tick whose end the loop began at (0: the
             // start); TOO_LONG: the ticks run
  int last;  // the last tick run
};

struct RUN_OPTIONS {
  int fixed_ticks = -1;         // 0 or more: run exactly this many ticks; the outcome is the first
                                // of solved or failed within them, else TOO_LONG
  bool stop_hopeless = false;   // stop as soon as fewer balls than holes are left
  // Called with the board before each tick and after it, tick counted from 1.
  void (*before_tick)(void *context, int tick, const GAME *game) = nullptr;
  void (*after_tick)(void *context, int tick, const GAME *game) = nullptr;
  // Called with the state at the end of every cycle that is no repeat (as game_state gives it, with
  // its state_hash); true ends the run there, as RUN_JOINED.
  bool (*cycle_end)(void *context, int tick, const std::string &state, uint64_t hash) = nullptr;
  void *context = nullptr;
};

// Plays game from tick first_tick on (1 for a fresh board) until the outcome is decided. The board
// repeats when its state at the end of a cycle equals one it had at the end of an earlier cycle
// of this call (or at its start): everything a later tick can read is the same, so the run goes
// round for ever. The game is left as the run ends.
RUN_END run_game(GAME *game, int first_tick, const RUN_OPTIONS &options);

// The state that decides how a board goes on, compared for repeats. The under layer counts only
// where the top shows a ball, an explosion or a detonating bomb: elsewhere no rule reads it before
// writing it.
void game_state(const GAME *game, std::string *state);
uint64_t state_hash(const std::string &state);

// States told apart exactly, found through their hash; each with the tick it was seen at. Cleared
// without giving its memory back, so that run after run allocates nothing. What it holds is on the
// command's memory account (bounds.h) until it is destroyed.
struct STATE_SET {
  STATE_SET() = default;
  STATE_SET(const STATE_SET &) = delete;
  STATE_SET &operator=(const STATE_SET &) = delete;
  ~STATE_SET();
  size_t charged = 0;             // bytes on the account
  std::string arena;              // the states one after another
  std::vector<uint32_t> start;    // where each state begins in the arena (one more at the end)
  std::vector<int> tick;
  std::vector<uint64_t> hash;
  std::vector<int32_t> slot;      // open addressing: index + 1 of a state, 0 for a free slot
  size_t used = 0;                // slots in use since the last clear
};

void clear_states(STATE_SET *set);
// The tick of the state equal to this one, or -1.
int find_state(const STATE_SET &set, const std::string &state, uint64_t hash);
// As find_state; when there is none, adds the state with the tick.
int find_or_add_state(STATE_SET *set, const std::string &state, uint64_t hash, int tick);

#endif
