// orvane-levels run: plays one level headless, with placements, a trace and the board's sounds.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "args.h"
#include "game.h"
#include "levels.h"
#include "play.h"
#include "run_loop.h"
#include "sound.h"
#include "tool.h"

// Plays one level without a window: placements are made in a PLAY_STATE, a game is created from
// its grid, and run_game plays it while two hooks print what was asked for. Sounds take a detour
// through the file-wide recorded_sounds: record_sound appends to the vector it points at,
// before_tick empties that vector and after_tick prints it with the tick. The exit status tells
// whether the run could take place, not whether the level was solved.
struct SOUND_EVENT {
  int object, volume, pan;
};

// Set only while run_board plays. The sound hook is given no context, so it has to find its vector
// through this pointer.
static std::vector<SOUND_EVENT> *recorded_sounds;

static void record_sound(int object, int volume, int pan)
{
  if (recorded_sounds) recorded_sounds->push_back({object, volume, pan});
}

// Accepts a whole decimal number within lo to hi and nothing after it; on failure out keeps its
// value. errno is cleared first because strtol sets it on overflow but does not reset it.
static bool parse_int(const char *s, long lo, long hi, int *out)
{
  if (!*s) return false;
  errno = 0;
  char *end;
  long v = strtol(s, &end, 10);
  if (*end || errno || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

static char cell_char(unsigned char code)
{
  // Codes from CELL_CODES on are not passed to board_cell_char.
  return code < CELL_CODES ? board_cell_char(code) : '?';
}

static void print_trace(int tick, const GAME *game)
{
  printf("tick %d phase %d balls %d holes %d\n", tick, game->phase, game->n_balls, game->n_holes);
  // Holds both layers side by side: 20 cells of the top, a space, 20 cells of the under layer and
  // the final null make 42 characters.
  char line[2 * BOARD_W + 2];
  for (int y = 0; y < BOARD_H; y++) {
    for (int x = 0; x < BOARD_W; x++) {
      line[x] = cell_char(game->top[x + BOARD_W * y]);
      line[BOARD_W + 1 + x] = cell_char(game->under[x + BOARD_W * y]);
    }
    line[BOARD_W] = ' ';
    line[2 * BOARD_W + 1] = '\0';
    puts(line);
  }
  // Counted in a pass of its own, since the number is printed ahead of the balls.
  int k = 0;
  for (const FLYING_BALL *b = game->flying; b; b = b->next) k++;
  printf("flying %d:", k);
  for (const FLYING_BALL *b = game->flying; b; b = b->next) printf(" %d,%d,%d,%d", b->x, b->y, b->air_time, b->direction);
  putchar('\n');
}

// fmt must contain exactly one %s for arg, and any other percent sign has to be doubled, as in the
// --place message.
static int usage_error(const char *fmt, const char *arg)
{
  fputs("orvane-levels run: ", stderr);
  fprintf(stderr, fmt, arg);
  fputs("\nUsage: orvane-levels run FILE [--level N] [--place X,Y,K]... [--ticks T] [--trace] [--sounds]\n", stderr);
  return 2;
}

struct RUN_PRINT {
  bool trace, sounds;
  std::vector<SOUND_EVENT> played;
};

static void before_tick(void *context, int, const GAME *)
{
  // Without this, after_tick would print the sounds of earlier ticks again.
  static_cast<RUN_PRINT *>(context)->played.clear();
}

static void after_tick(void *context, int tick, const GAME *game)
{
  RUN_PRINT *p = static_cast<RUN_PRINT *>(context);
  if (p->sounds)
    for (const SOUND_EVENT &e : p->played) printf("sound %d %d %d %d\n", tick, e.object, e.volume, e.pan);
  if (p->trace) print_trace(tick, game);
}

// Plays the board; returns the exit status.
static int run_board(GAME *game, bool fixed_ticks, int ticks, bool trace, bool sounds)
{
  RUN_PRINT print{trace, sounds, {}};
  // Must be set before the hooks, and print must outlive the run, as both the sound hook and the
  // tick hooks write to it.
  recorded_sounds = &print.played;
  SOUND_HOOKS hooks = {record_sound, nullptr};
  set_sound_hooks(&hooks);

  if (trace) print_trace(0, game);
  RUN_OPTIONS options;
  // The separate flag is needed because --ticks 0 is a valid request, different from no --ticks at
  // all.
  options.fixed_ticks = fixed_ticks ? ticks : -1;
  options.before_tick = before_tick;
  options.after_tick = after_tick;
  options.context = &print;
  RUN_END r = run_game(game, 1, options);
  switch (r.outcome) {
  case RUN_SOLVED: printf("solved at tick %d\n", r.tick); break;
  case RUN_FAILED: printf("failed at tick %d\n", r.tick); break;
  case RUN_REPEATS: printf("unsolved: repeats from tick %d\n", r.tick); break;
  default: printf("unsolved after %d ticks\n", r.tick); break;
  }

  // print is about to go out of scope, so the hook is removed and the pointer cleared before it
  // dangles.
  set_sound_hooks(nullptr);
  recorded_sounds = nullptr;
  return 0;
}

int run_command(int argc, char **argv)
{
  const char *file = nullptr;
  int level_number = 1;
  bool fixed_ticks = false, trace = false, sounds = false;
  int ticks = 0;
  std::vector<PLACE_ARG> placements;

  for (int i = 0; i < argc; i++) {
    const char *a = argv[i];
    bool has_value = i + 1 < argc;
    if (!strcmp(a, "--level")) {
      if (!has_value) return usage_error("%s needs a level number", a);
      if (!parse_int(argv[++i], INT_MIN, INT_MAX, &level_number))
        return usage_error("--level needs a whole number, not '%s'", argv[i]);
    } else if (!strcmp(a, "--place")) {
      if (!has_value) return usage_error("%s needs X,Y,K", a);
      PLACE_ARG p;
      if (!parse_place(argv[++i], &p))
        return usage_error("--place needs X,Y,K with K one of . # %% / \\ * ^ x o l r u d, not '%s'", argv[i]);
      placements.push_back(p);
    } else if (!strcmp(a, "--ticks")) {
      if (!has_value) return usage_error("%s needs a number of ticks", a);
      if (!parse_int(argv[++i], 0, INT_MAX, &ticks))
        return usage_error("--ticks needs a whole number of ticks, 0 or more, not '%s'", argv[i]);
      fixed_ticks = true;
    } else if (!strcmp(a, "--trace")) {
      trace = true;
    } else if (!strcmp(a, "--sounds")) {
      sounds = true;
    } else if (a[0] == '-' && a[1] != '\0') {
      return usage_error("unknown option '%s'", a);
    } else if (file) {
      return usage_error("one level file only, not also '%s'", a);
    } else {
      file = a;
    }
  }
  if (!file) return usage_error("%s", "no level file given");

  int n_levels = 0;
  LEVEL *levels;
  LEVEL *level = open_level("run", file, level_number, &levels, &n_levels);
  if (!level) return 2;

  PLAY_STATE ps;
  init_play_state(&ps, level, n_levels);
  ps.level_number = ps.max_level = level_number;

  if (!make_placements("run", &ps, placements)) {
    unload_levels(levels);
    return 2;
  }

  // Tested after the placements, since they can add or erase the ball or hole that decides it.
  if (ps.ball_and_hole_count == 0) {
    fprintf(stderr, "orvane-levels run: level %d has no hole and no ball, so the run cannot start\n", level_number);
    unload_levels(levels);
    return 2;
  }
  ps.game = create_game(ps.grid);
  if (!ps.game) {
    fputs("orvane-levels run: out of memory\n", stderr);
    unload_levels(levels);
    return 2;
  }
  int status = run_board(ps.game, fixed_ticks, ticks, trace, sounds);
  destroy_game(ps.game);
  ps.game = nullptr;
  unload_levels(levels);
  // Reports failed output as 1, even when the run itself went through.
  if (fflush(stdout) != 0) return 1;
  return status;
}
