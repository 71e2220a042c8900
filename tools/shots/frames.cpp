// orvane-frames: the desktop game's frames as raw palette indices (640 x 480 bytes each, rows top
// first), for holding another drawing of the same states (the browser's) against them byte for
// byte. Writes OUTDIR/NAME.raw for each screenshot state, and OUTDIR/run.raw with every frame of a
// stored solution's run back to back (OUTDIR/run.txt says which level and how many frames).
// Each sequence starts on a buffer of zeros, and each frame is drawn over the one before.
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "desktop_frame.h"
#include "layout.h"
#include "media.h"
#include "states.h"

static const char usage[] =
    "usage: orvane-frames [--dat FILE] [--levels FILE] [--solutions FILE] [--min-ticks N] OUTDIR\n"
    "  write the screenshot states and the frames of the first stored solution solved at tick N\n"
    "  or later (default 300) as raw 640x480 palette-index dumps into OUTDIR\n";

static bool write_frame(FILE *f)
{
  for (int y = 0; y < SCREEN_HEIGHT; y++)
    if (fwrite(buffer->line[y], 1, SCREEN_WIDTH, f) != size_t(SCREEN_WIDTH)) return false;
  return true;
}

// Written under a temporary name beside the file and renamed into place.
template <class WRITE> static bool write_file(const std::string &path, WRITE write)
{
  std::string temp = path + ".tmp";
  FILE *f = fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = write(f);
  ok &= fclose(f) == 0;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    remove(temp.c_str());
    fprintf(stderr, "orvane-frames: cannot write %s\n", path.c_str());
  }
  return ok;
}

static int frames(const std::string &dir, const char *levels_file, const char *solutions_file, int min_ticks)
{
  std::error_code err;
  std::filesystem::create_directories(dir, err);
  if (!std::filesystem::is_directory(dir, err)) {
    fprintf(stderr, "orvane-frames: cannot make the directory %s\n", dir.c_str());
    return 1;
  }
  int n_levels = 0;
  LEVEL *levels = load_levels(levels_file, &n_levels);
  if (!levels) {
    fprintf(stderr, "orvane-frames: no levels in %s\n", levels_file);
    return 1;
  }
  std::ifstream in(solutions_file);
  std::stringstream text;
  text << in.rdbuf();
  SOLUTION solution;
  if (!in || !first_long_solution(parse_solutions(text.str()), min_ticks, &solution)) {
    fprintf(stderr, "orvane-frames: %s: no stored solution solved at tick %d or later\n", solutions_file, min_ticks);
    unload_levels(levels);
    return 1;
  }

  std::string why;
  clear_to_color(buffer, 0);
  bool ok = for_each_shot(levels, n_levels, [&](const char *name, PLAY_STATE *ps) {
    draw_the_game(ps);
    return write_file(dir + "/" + name + ".raw", write_frame);
  }, &why);

  clear_to_color(buffer, 0);
  int ticks = 0;
  std::string run_why;
  ok &= write_file(dir + "/run.raw", [&](FILE *f) {
    bool written = true;
    bool played = play_solution(levels, n_levels, solution, [&](PLAY_STATE *ps) {
      draw_the_game(ps);
      written &= write_frame(f);
    }, &ticks, &run_why);
    return played && written;
  });
  if (!run_why.empty()) why += (why.empty() ? "" : "; ") + run_why;
  ok &= write_file(dir + "/run.txt", [&](FILE *f) {
    return fprintf(f, "level %d\nframes %d\n", solution.level, ticks) > 0;
  });
  if (!why.empty()) fprintf(stderr, "orvane-frames: %s\n", why.c_str());
  unload_levels(levels);
  return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
  const char *dat_file = "orvane.dat", *levels_file = "levels.txt", *solutions_file = "solutions.txt";
  const char *outdir = nullptr;
  int min_ticks = 300;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--dat") && i + 1 < argc) {
      dat_file = argv[++i];
    } else if (!strcmp(argv[i], "--levels") && i + 1 < argc) {
      levels_file = argv[++i];
    } else if (!strcmp(argv[i], "--solutions") && i + 1 < argc) {
      solutions_file = argv[++i];
    } else if (!strcmp(argv[i], "--min-ticks") && i + 1 < argc) {
      char *end;
      long n = strtol(argv[++i], &end, 10);
      if (*end || n < 0 || n > 100000) {
        fputs(usage, stderr);
        return 2;
      }
      min_ticks = int(n);
    } else if (argv[i][0] != '-' && !outdir) {
      outdir = argv[i];
    } else {
      fputs(usage, stderr);
      return 2;
    }
  }
  if (!outdir) {
    fputs(usage, stderr);
    return 2;
  }
  if (!open_tool_media("orvane-frames", dat_file)) return 1;
  int status = frames(outdir, levels_file, solutions_file, min_ticks);
  close_media();
  stop_headless();
  return status;
}
