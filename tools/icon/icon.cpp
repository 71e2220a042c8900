// orvane-icon: the desktop icon, a ball rolling towards a hole, composed from orvane.dat's own
// pictures and written as a PNG.
#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "datids.h"
#include "image.h"

int main(int argc, char **argv)
{
  if (argc != 4) {
    fprintf(stderr, "Usage: %s orvane.dat SCALE OUT.png\n", argv[0]);
    return 2;
  }
  int scale = atoi(argv[2]);
  if (scale < 1 || scale > 8 || install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  DATAFILE *d = load_datafile(argv[1]);
  if (!d) {
    fprintf(stderr, "%s: cannot load %s\n", argv[0], argv[1]);
    return 1;
  }
  RGB *pal = static_cast<RGB *>(d[DAT_GAME_PALETTE].dat);
  COLOR_MAP light;
  create_light_table(&light, pal, 0, 0, 0, nullptr);
  // A 32x32 picture: the hole, and a ball over its shadow just before it drops in.
  BITMAP *icon = create_bitmap(32, 32);
  clear_to_color(icon, 0);
  draw_sprite(icon, static_cast<BITMAP *>(d[DAT_HOLE].dat), 0, 4);
  color_map = &light;
  draw_trans_sprite(icon, static_cast<BITMAP *>(d[DAT_SHADOW].dat), 6, 7);
  draw_sprite(icon, static_cast<BITMAP *>(d[DAT_BALL_HORIZONTAL + 3].dat), 4, 0);
  int w = 32 * scale;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < w; y++)
    for (int x = 0; x < w; x++) {
      int c = getpixel(icon, x / scale, y / scale);
      rgba.push_back(expand_6bit(pal[c].r));
      rgba.push_back(expand_6bit(pal[c].g));
      rgba.push_back(expand_6bit(pal[c].b));
      rgba.push_back(c ? 255 : 0);
    }
  destroy_bitmap(icon);
  unload_datafile(d);
  std::string why;
  if (!write_png_rgb(argv[3], w, w, 4, rgba.data(), &why)) {
    fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
    return 1;
  }
  return 0;
}
