// orvane-datmaker: makes orvane.dat from the game's own artwork and audio code.
#include <cstdio>
#include "datmaker.h"
#include "../../src/datids.h"

int main(int argc, char **argv)
{
  if (argc != 2) {
    fprintf(stderr, "Usage: %s OUTPUT.dat\n", argv[0]);
    return 2;
  }
  std::vector<DAT_OBJECT> objects;
  for (int i = 0; i <= DAT_BRICK; i++) objects.push_back(bitmap_object(make_bitmap(i)));
  for (int i = DAT_SND_START; i <= DAT_SND_TONE; i++) objects.push_back(sample_object(make_sample(i)));
  objects.push_back(raw_object("IT  ", make_music()));
  uint8_t pal[256][3];
  make_palette(pal);
  objects.push_back(palette_object(pal));
  if (!write_datafile(argv[1], objects)) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
