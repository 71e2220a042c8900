// orvane-datmaker: makes orvane.dat from the game's own artwork and audio code.
#include <cstdio>
#include <cstring>
#include "datmaker.h"
#include "../../src/rules/datids.h"

bool write_contact_sheet(const char *path);

static int usage(const char *name)
{
  fprintf(stderr, "Usage: %s OUTPUT.dat [--sheet SHEET.png]\n", name);
  return 2;
}

// Returns 2 for a bad command line, 1 when an output cannot be written and 0 on success.
int main(int argc, char **argv)
{
  const char *out = nullptr, *sheet = nullptr;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--sheet") == 0) {
      if (i + 1 >= argc || sheet) return usage(argv[0]);
      // Steps past the path as well, so the next turn does not take it for the output file.
      sheet = argv[++i];
    } else if (argv[i][0] == '-' || out) {
      return usage(argv[0]);
    } else {
      out = argv[i];
    }
  }
  if (!out) return usage(argv[0]);
  std::vector<DAT_OBJECT> objects;
  // A DAT_OBJECT carries no index, so the order of these pushes is what numbers them: bitmaps from
  // 0, then samples, music and palette.
  for (int i = 0; i <= DAT_BRICK; i++) objects.push_back(bitmap_object(make_bitmap(i)));
  for (int i = DAT_SND_START; i <= DAT_SND_TONE; i++) objects.push_back(sample_object(make_sample(i)));
  objects.push_back(raw_object("IT  ", make_music()));
  uint8_t pal[256][3];
  make_palette(pal);
  objects.push_back(palette_object(pal));
  if (!write_datafile(out, objects)) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], out);
    return 1;
  }
  // A failure here still leaves the finished datafile on disk.
  if (sheet && !write_contact_sheet(sheet)) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], sheet);
    return 1;
  }
  return 0;
}
