// orvane-shots: renders frames of chosen game states to image files, without a display.
#include "datids.h"
#include "image_allegro.h"
#include "levels.h"
#include "media.h"
#include "states.h"
#include "desktop_frame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

static const char usage[] = "usage: orvane-shots [--dat FILE] [--levels FILE] OUTDIR   write the screenshots into OUTDIR\n";

// Saves whatever the shared buffer holds at the moment, in the data file's game palette, so the
// state must be drawn first. Saved paths go to stdout and errors to stderr.
static bool save_png(const std::string &dir, const char *name)
{
  std::string png = dir + "/" + name + ".png", why;
  if (!save_bitmap_png(png.c_str(), buffer, static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat), &why)) {
    fprintf(stderr, "orvane-shots: %s\n", why.c_str());
    return false;
  }
  printf("%s\n", png.c_str());
  return true;
}

static int shots(const std::string &dir, const char *levels_file)
{
  std::error_code err;
  std::filesystem::create_directories(dir, err);
  // This test decides, not the result of the creation: a directory that is already there passes,
  // and a plain file of that name fails.
  if (!std::filesystem::is_directory(dir, err)) {
    fprintf(stderr, "orvane-shots: cannot make the directory %s\n", dir.c_str());
    return 1;
  }
  int n_levels = 0;
  LEVEL *levels = load_levels(levels_file, &n_levels);
  if (!levels) {
    fprintf(stderr, "orvane-shots: no levels in %s\n", levels_file);
    return 1;
  }
  std::string why;
  // Each state is saved before the next is drawn over it in the same buffer. A false return makes
  // the final result false, but the remaining states are still drawn.
  bool ok = for_each_shot(levels, n_levels, [&](const char *name, PLAY_STATE *ps) {
    draw_the_game(ps);
    return save_png(dir, name);
  }, &why);
  // Holds only states that could not be set up; save_png has already reported its own failures, so
  // ok can be false with this empty.
  if (!why.empty()) fprintf(stderr, "orvane-shots: %s\n", why.c_str());

  unload_levels(levels);
  return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
  const char *dat_file = "orvane.dat", *levels_file = "levels.txt", *outdir = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--dat") && i + 1 < argc) {
      dat_file = argv[++i];
    } else if (!strcmp(argv[i], "--levels") && i + 1 < argc) {
      levels_file = argv[++i];
    } else if (argv[i][0] != '-' && !outdir) {
      outdir = argv[i];
    } else {
      fputs(usage, stderr);
      return 1;
    }
  }
  if (!outdir) {
    fputs(usage, stderr);
    return 1;
  }

  if (!open_tool_media("orvane-shots", dat_file)) return 1;
  int status = shots(outdir, levels_file);
  close_media();
  stop_headless();
  return status;
}
