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

// Plays one level without a display and prints how the run ends. run_command loads the level,
// applies the placements to a PLAY_STATE and builds a game from the resulting grid; run_board then
// hands that game to run_game, whose two callbacks do the printing for each tick. Sounds reach the
// callbacks through the file-level pointer recorded_sounds, which is set just while run_board is
// playing. Failures before the run return 2, while a finished run returns 0 whether or not the
// level was solved.
struct SOUND_EVENT {
  int object, volume, pan;
};

static std::vector<SOUND_EVENT> *recorded_sounds;

// Does nothing while recorded_sounds is null, that is, outside run_board.
static void record_sound(int object, int volume, int pan)
{
  if (recorded_sounds) recorded_sounds->push_back({object, volume, pan});
}

// Codes from CELL_CODES up have no character and show as '?'.
static char cell_char(unsigned char code)
{
  return code < CELL_CODES ? board_cell_char(code) : '?';
}

// Each row shows the top layer, a space and the under layer: with 20 columns that is 20 + 1 + 20
// characters and the terminating zero, 42 in all.
static void print_trace(int tick, const GAME *game)
{
  printf("tick %d phase %d balls %d holes %d\n", tick, game->phase, game->n_balls, game->n_holes);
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
  // The count is printed ahead of the balls, so the list is walked twice.
  int k = 0;
  for (const FLYING_BALL *b = game->flying; b; b = b->next) k++;
  printf("flying %d:", k);
  for (const FLYING_BALL *b = game->flying; b; b = b->next) printf(" %d,%d,%d,%d", b->x, b->y, b->air_time, b->direction);
  putchar('\n');
}

static const char usage_text[] =
  "Usage: orvane-levels run FILE [--level N] [--place X,Y,K]... [--ticks T] [--trace] [--sounds]\n";

struct RUN_PRINT {
  bool trace, sounds;
  std::vector<SOUND_EVENT> played;
};

// Emptying the list here leaves after_tick with just the sounds of the tick in between.
static void before_tick(void *context, int, const GAME *)
{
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
  recorded_sounds = &print.played;
  SOUND_HOOKS hooks = {record_sound, nullptr};
  set_sound_hooks(&hooks);

  // Tick 0 is the board before anything moves; after_tick prints from tick 1 on.
  if (trace) print_trace(0, game);
  RUN_OPTIONS options;
  // run_game takes 0 or more as a fixed length, so -1 stands for playing until an outcome.
  options.fixed_ticks = fixed_ticks ? ticks : -1;
  options.before_tick = before_tick;
  options.after_tick = after_tick;
  options.context = &print;
  RUN_END r = run_game(game, 1, options);
  switch (r.outcome) {
  case RUN_SOLVED: printf("solved at tick %d\n", r.tick); break;
  case RUN_FAILED: printf("failed at tick %d\n", r.tick); break;
  // For a repeat, r.tick is when the repeated state was first met, not when the repeat was
  // noticed.
  case RUN_REPEATS: printf("unsolved: repeats from tick %d\n", r.tick); break;
  default: printf("unsolved after %d ticks\n", r.tick); break;
  }

  set_sound_hooks(nullptr);
  // The list belongs to the local print, so the pointer must not outlive this call.
  recorded_sounds = nullptr;
  return 0;
}

// fixed_ticks is kept apart from ticks because --ticks 0 is valid: it plays nothing and reports
// "unsolved after 0 ticks".
struct RUN_ARGS {
  bool fixed_ticks = false, trace = false, sounds = false;
  int ticks = 0;
};

// run's own options beside the level and the placements.
static OPTION_RESULT run_option(void *context, int argc, char **argv, int *i)
{
  RUN_ARGS *r = static_cast<RUN_ARGS *>(context);
  const char *a = argv[*i];
  long ticks;
  if (!strcmp(a, "--ticks")) {
    if (*i + 1 >= argc) return usage_error("run", usage_text, "%s needs a number of ticks", a), OPTION_REFUSED;
    // Stepping *i consumes the value as well as the option. The upper bound INT_MAX makes the
    // later cast to int lossless.
    if (!parse_long(argv[++*i], 0, INT_MAX, &ticks))
      return usage_error("run", usage_text, "--ticks needs a whole number of ticks, 0 or more, not '%s'", argv[*i]),
             OPTION_REFUSED;
    r->ticks = static_cast<int>(ticks);
    r->fixed_ticks = true;
  } else if (!strcmp(a, "--trace")) {
    r->trace = true;
  } else if (!strcmp(a, "--sounds")) {
    r->sounds = true;
  } else {
    return OPTION_UNKNOWN;
  }
  return OPTION_TAKEN;
}

int run_command(int argc, char **argv)
{
  LEVEL_ARGS args;
  RUN_ARGS r;
  int parsed;
  // On refusal, parsed holds the exit status to hand back.
  if (!parse_level_args("run", usage_text, argc, argv, &args, run_option, &r, &parsed)) return parsed;
  const char *file = args.file;
  int level_number = args.level;
  const std::vector<PLACE_ARG> &placements = args.places;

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

  // Tested after the placements, on the same play state whose grid the game is built from.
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
  int status = run_board(ps.game, r.fixed_ticks, r.ticks, r.trace, r.sounds);
  // The game goes before the levels, and the pointer is cleared so that ps does not keep a dead
  // game.
  destroy_game(ps.game);
  ps.game = nullptr;
  unload_levels(levels);
  return status;
}
