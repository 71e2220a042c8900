// orvane-levels show: a level with its placements as the editor draws it, or its run as an
// animated GIF, drawn headless by the game's own renderer from the game's own play state.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "args.h"
#include "desktop_frame.h"
#include "datids.h"
#include "image_allegro.h"
#include "media.h"
#include "output.h"
#include "play.h"
#include "run_loop.h"
#include "timeloop.h"
#include "tool.h"

// Turns one level into a picture. show_command parses the arguments, loads the level into a
// PLAY_STATE and makes the placements there, all before graphics are started, so bad input is
// refused without Allegro or the data file. write_still then draws the edited board once, while
// write_movie starts a run in the same state and alternates updates with drawing. Both draw into
// the shared buffer, count time in logic_time and take the palette from the loaded data file, so
// they may only be called between open_data_file and close_media.
constexpr int FRAME_CS = 2;    // a frame a tick at the game's rate of 50 ticks a second
constexpr int FAST_STEP = 3;   // the fast speed runs three ticks a frame
constexpr int HOLD_CS = 200;   // the outcome stays on screen for two seconds

// Kept apart from help_text because a bad command line prints only this part, while --help prints
// both.
static const char usage_text[] =
  "Usage: orvane-levels show FILE [--level N] [--place X,Y,K]... [--dat FILE] --png OUT\n"
  "       orvane-levels show FILE [--level N] [--place X,Y,K]... [--dat FILE] --gif OUT [--ticks T] [--fast]\n";

static const char help_text[] =
  "\n"
  "  Draws a level with the game's own renderer, headless (no display needed).\n"
  "  --level, --place  as for run\n"
  "  --png OUT      the level with the placements made, as the editor shows it (the status\n"
  "                 bar with the stock, no pointer), as a 640x480 PNG\n"
  "  --gif OUT      the run from the start button on as an animated GIF in the game's palette:\n"
  "                 a frame a tick at the game's rate (50 a second), ending on the outcome,\n"
  "                 which stays for two seconds before the picture starts again\n"
  "  --ticks T      draw exactly T ticks (1 to 100000) whatever happens; without it the run\n"
  "                 is drawn to the tick that decides it, as run plays it, and a run that\n"
  "                 repeats or is still going after 100000 ticks is refused\n"
  "  --fast         at the fast speed: a frame every third tick and the last\n"
  "  --dat FILE     the game's data file (default: orvane.dat in the working directory,\n"
  "                 beside the program, or where the game is installed)\n"
  "  Prints the outcome as run does (or 'unsolved after T ticks'), then 'OUT: F frames of T\n"
  "  ticks' for a GIF or 'OUT: 640x480' for a PNG. OUT is written under a temporary name\n"
  "  beside it and renamed into place when complete, so that a failed or interrupted write\n"
  "  leaves what was there; a device or a pipe is written directly (with the report on\n"
  "  stderr when OUT is stdout). Exit status: 0 when the picture is written; 1 when it\n"
  "  cannot be written, OUT is the level file or the data file, or the data file cannot\n"
  "  be loaded; 2 for a bad command line, level or placement, as run.\n";

static int usage_error(const char *fmt, const char *arg)
{
  return usage_error("show", usage_text, fmt, arg);
}

// Where orvane.dat is looked for without --dat: the working directory, as the game does; beside
// the program, as in the build tree; and where an installed program's data lies.
static std::vector<std::string> data_file_places()
{
  std::vector<std::string> places = {"orvane.dat"};
  char exe[4096];
  // readlink adds no terminating zero, so the string below is built from the returned length. If
  // the link cannot be read, only the working directory is searched.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    // Cuts the program's name but keeps the slash: /a/b/prog becomes /a/b/, to which the file name
    // or a relative path can be appended directly.
    dir.erase(dir.rfind('/') + 1);
    places.push_back(dir + "orvane.dat");
    places.push_back(dir + ORVANE_DATA_FROM_PROGRAM "/orvane.dat");
  }
  return places;
}

// Loads the data file; its path in *used.
static bool open_data_file(const char *given, std::string *used)
{
  char why[256];
  std::vector<std::string> places = given ? std::vector<std::string>{given} : data_file_places();
  for (const std::string &path : places) {
    if (open_media(path.c_str(), why, sizeof why)) {
      *used = path;
      return true;
    }
    // A file that is there but damaged is reported, not passed over.
    if (why[0]) {
      fprintf(stderr, "orvane-levels show: %s: %s\n", path.c_str(), why);
      return false;
    }
  }
  std::string tried;
  for (const std::string &path : places) tried += (tried.empty() ? "" : ", ") + path;
  fprintf(stderr, "orvane-levels show: no data file found (tried %s); give --dat FILE\n", tried.c_str());
  return false;
}

static bool decided(const PLAY_STATE &ps)
{
  // Either flag is enough; write_movie looks at PLAY_SOLVED afterwards to tell the two outcomes
  // apart.
  return ps.flags & (PLAY_SOLVED | PLAY_FAILED);
}

// Starts the run as the start button does.
static bool start_run(PLAY_STATE *ps)
{
  ps->game = create_game(ps->grid);
  if (!ps->game) fputs("orvane-levels show: out of memory\n", stderr);
  return ps->game != nullptr;
}

// The tick that decides the run from the edited board, as run plays it; 0 after saying why when
// none does.
static int deciding_tick(const PLAY_STATE &editing)
{
  // Plays ahead on a game of its own, so the edited state stays as it is and write_movie can start
  // the same run again from its first tick.
  GAME *game = create_game(editing.grid);
  if (!game) {
    fputs("orvane-levels show: out of memory\n", stderr);
    return 0;
  }
  RUN_END end = run_game(game, 1, RUN_OPTIONS());
  destroy_game(game);
  // Ticks are counted from 1, which leaves 0 free to mean that no tick decides the run.
  if (end.outcome == RUN_SOLVED || end.outcome == RUN_FAILED) return end.tick;
  if (end.outcome == RUN_REPEATS)
    fprintf(stderr, "orvane-levels show: the run is never decided: it repeats from tick %d", end.tick);
  else
    fprintf(stderr, "orvane-levels show: the run is not decided after %d ticks", end.tick);
  fputs("; --ticks T draws its first T ticks\n", stderr);
  return 0;
}

// The report goes to report: stdout, or stderr when the picture itself goes to stdout.
static int write_still(PLAY_STATE *ps, const char *out, FILE *report)
{
  logic_time = 0;
  draw_the_frame(ps);
  std::string why;
  if (!save_bitmap_png(out, buffer, static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat), &why)) {
    fprintf(stderr, "orvane-levels show: %s\n", why.c_str());
    return 1;
  }
  fprintf(report, "%s: %dx%d\n", out, buffer->w, buffer->h);
  return 0;
}

// One frame a tick, or every FAST_STEP ticks and the last; the outcome held at the end.
static int write_movie(PLAY_STATE *ps, const char *out, int ticks, bool fast, FILE *report)
{
  if (!start_run(ps)) return 2;
  if (fast) ps->flags |= PLAY_FAST;
  std::string why;
  GIF_WRITER *gif = gif_open(out, buffer->w, buffer->h, image_palette(static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat)),
                             FRAME_CS, &why);
  if (!gif) {
    fprintf(stderr, "orvane-levels show: %s\n", why.c_str());
    return 1;
  }
  std::vector<unsigned char> pixels;
  int frames = 0, decided_at = 0;
  bool solved = false;
  logic_time = 0;
  for (int tick = 1; tick <= ticks; tick++) {
    update_the_game(ps);
    logic_time++;
    if (!decided_at && decided(*ps)) {
      decided_at = tick;
      solved = ps->flags & PLAY_SOLVED;
    }
    if (fast && tick % FAST_STEP != 0 && tick != ticks) continue;
    draw_the_frame(ps);
    bitmap_pixels(buffer, &pixels);
    if (!gif_add_frame(gif, pixels.data(), &why)) {
      fprintf(stderr, "orvane-levels show: %s\n", why.c_str());
      gif_abandon(gif);
      return 1;
    }
    frames++;
  }
  if (!gif_finish(gif, HOLD_CS, &why)) {
    fprintf(stderr, "orvane-levels show: %s\n", why.c_str());
    return 1;
  }
  if (decided_at) fprintf(report, "%s at tick %d\n", solved ? "solved" : "failed", decided_at);
  else fprintf(report, "unsolved after %d ticks\n", ticks);
  fprintf(report, "%s: %d frame%s of %d tick%s\n", out, frames, frames == 1 ? "" : "s", ticks, ticks == 1 ? "" : "s");
  return 0;
}

struct SHOW_ARGS {
  const char *png = nullptr, *gif = nullptr, *dat_file = nullptr;
  long ticks = 0;
  bool fast = false;
};

// show's own options beside the level and the placements.
static OPTION_RESULT show_option(void *context, int argc, char **argv, int *i)
{
  SHOW_ARGS *s = static_cast<SHOW_ARGS *>(context);
  const char *a = argv[*i];
  bool has_value = *i + 1 < argc;
  if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
    fputs(usage_text, stdout);
    fputs(help_text, stdout);
    return OPTION_END;
  } else if (!strcmp(a, "--png") || !strcmp(a, "--gif") || !strcmp(a, "--dat")) {
    if (!has_value) return usage_error("%s needs a file name", a), OPTION_REFUSED;
    const char **to = a[2] == 'p' ? &s->png : a[2] == 'g' ? &s->gif : &s->dat_file;
    *to = argv[++*i];
  } else if (!strcmp(a, "--ticks")) {
    if (!has_value) return usage_error("%s needs a number of ticks", a), OPTION_REFUSED;
    if (!parse_long(argv[++*i], 1, RUN_TICK_LIMIT, &s->ticks)) {
      char what[96];
      snprintf(what, sizeof what, "--ticks needs a whole number of ticks from 1 to %d, not '%%s'", RUN_TICK_LIMIT);
      return usage_error(what, argv[*i]), OPTION_REFUSED;
    }
  } else if (!strcmp(a, "--fast")) {
    s->fast = true;
  } else {
    return OPTION_UNKNOWN;
  }
  return OPTION_TAKEN;
}

// The picture would overwrite the level file or the data file being read.
static bool writes_over_input(const char *out, const char *file, const std::string &dat_path)
{
  std::string why;
  if (!output_is_input(out, {file, dat_path}, &why)) return false;
  fprintf(stderr, "orvane-levels show: %s\n", why.c_str());
  return true;
}

int show_command(int argc, char **argv)
{
  LEVEL_ARGS args;
  SHOW_ARGS s;
  int parsed;
  if (!parse_level_args("show", usage_text, argc, argv, &args, show_option, &s, &parsed)) return parsed;
  const char *file = args.file, *png = s.png, *gif = s.gif;
  long level_number = args.level, ticks = s.ticks;
  bool fast = s.fast;
  const std::vector<PLACE_ARG> &placements = args.places;
  if (!png == !gif) return usage_error("%s", "give one of --png OUT and --gif OUT");
  if (png && (ticks || fast)) return usage_error("%s", "--ticks and --fast are for --gif");

  int n_levels = 0;
  LEVEL *levels;
  LEVEL *level = open_level("show", file, static_cast<int>(level_number), &levels, &n_levels);
  if (!level) return 2;

  PLAY_STATE ps;
  init_play_state(&ps, levels, n_levels);
  ps.level = level;
  ps.level_number = ps.max_level = static_cast<int>(level_number);
  init_level(&ps);
  int status = 2;
  if (!make_placements("show", &ps, placements)) {
    // said
  } else if (gif && ps.ball_and_hole_count == 0) {
    fprintf(stderr, "orvane-levels show: level %ld has no hole and no ball, so the run cannot start\n", level_number);
  } else if (gif && !ticks && (ticks = deciding_tick(ps)) == 0) {
    // said
  } else if (!start_headless()) {
    fputs("orvane-levels show: cannot start Allegro\n", stderr);
  } else {
    std::string dat_path;
    const char *out = png ? png : gif;
    FILE *report = output_is_stdout(out) ? stderr : stdout;
    if (open_data_file(s.dat_file, &dat_path)) {
      if (writes_over_input(out, file, dat_path)) status = 1;
      else if (png) status = write_still(&ps, png, report);
      else status = write_movie(&ps, gif, static_cast<int>(ticks), fast, report);
      close_media();
    } else {
      status = 1;
    }
    stop_headless();
  }
  if (ps.game) destroy_game(ps.game);
  unload_levels(levels);
  return status;
}
