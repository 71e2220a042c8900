// Prints a bitmap of orvane.dat as raw 8-bit RGB, the colours a 24-bit screen shows for it, so that
// tests can compare a region of a screenshot with the picture the game draws there; with "colour N"
// it prints palette entry N as the screen shows it, as #RRGGBB.
#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include "datids.h"

int main(int argc, char **argv)
{
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "Usage: %s orvane.dat INDEX | %s orvane.dat colour N\n", argv[0], argv[0]);
    return 2;
  }
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
  DATAFILE *d = load_datafile(argv[1]);
  if (argc == 4) {
    int n = atoi(argv[3]);
    if (!d || n < 0 || n > 255) return 1;
    const RGB &c = static_cast<const RGB *>(d[DAT_GAME_PALETTE].dat)[n];
    printf("#%02X%02X%02X\n", c.r << 2 | c.r >> 4, c.g << 2 | c.g >> 4, c.b << 2 | c.b >> 4);
    unload_datafile(d);
    return 0;
  }
  int index = atoi(argv[2]);
  if (!d || index < 0 || index >= DAT_GAME_PALETTE || d[index].type != DAT_BITMAP) {
    fprintf(stderr, "%s: no bitmap %s in %s\n", argv[0], argv[2], argv[1]);
    return 1;
  }
  const RGB *pal = static_cast<const RGB *>(d[DAT_GAME_PALETTE].dat);
  BITMAP *b = static_cast<BITMAP *>(d[index].dat);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) {
      const RGB &c = pal[getpixel(b, x, y)];
      putchar(c.r << 2 | c.r >> 4);
      putchar(c.g << 2 | c.g >> 4);
      putchar(c.b << 2 | c.b >> 4);
    }
  unload_datafile(d);
  return 0;
}
