// orvane-rasterdata: writes what the game's own raster needs of the graphics library, computed by
// the library itself from the data file: the light table of the file's palette, the built-in
// font's glyphs and the eraser icon drawn in the palette's colours. The same data file always
// gives the same bytes. Format: raster.h.
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "media.h"
#include "raster.h"
#include "surface_allegro.h"

static const char usage[] = "usage: orvane-rasterdata DATAFILE OUTPUT   write the raster data of DATAFILE\n";

static void make_raster_data(RASTER_DATA *out)
{
  memcpy(out->light, light_table.data, sizeof out->light);

  BITMAP *cell = create_bitmap(FONT_CELL, FONT_CELL);
  for (int c = 0; c < FONT_CHARS; c++) {
    const char text[2] = {char(FONT_FIRST_CHAR + c), 0};
    clear_to_color(cell, 0);
    textout_ex(cell, font, text, 0, 0, 1, -1);
    for (int y = 0; y < FONT_CELL; y++) {
      unsigned bits = 0;
      for (int x = 0; x < FONT_CELL; x++)
        if (getpixel(cell, x, y)) bits |= 0x80u >> x;
      out->font[c][y] = (unsigned char)bits;
    }
  }
  destroy_bitmap(cell);

  BITMAP *icon = create_bitmap(ERASER_W, ERASER_H);
  for (int dimmed = 0; dimmed < 2; dimmed++) {
    clear_to_color(icon, 0);
    draw_eraser_allegro(icon, 0, 0, dimmed);
    for (int y = 0; y < ERASER_H; y++)
      for (int x = 0; x < ERASER_W; x++) out->eraser[dimmed][y * ERASER_W + x] = (unsigned char)getpixel(icon, x, y);
  }
  destroy_bitmap(icon);
}

// Written beside the output under a temporary name and renamed into place.
static bool write_file(const char *path, const unsigned char *bytes, size_t size)
{
  std::string temp = std::string(path) + ".tmp";
  FILE *f = fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes, 1, size, f) == size;
  ok &= fclose(f) == 0;
  if (ok) ok = rename(temp.c_str(), path) == 0;
  if (!ok) remove(temp.c_str());
  return ok;
}

int main(int argc, char **argv)
{
  if (argc != 3) {
    fputs(usage, stderr);
    return 2;
  }
  if (!open_tool_media("orvane-rasterdata", argv[1])) return 1;
  static RASTER_DATA data;
  make_raster_data(&data);
  static unsigned char bytes[RASTER_DATA_SIZE];
  format_raster_data(&data, bytes);
  close_media();
  stop_headless();
  if (!write_file(argv[2], bytes, sizeof bytes)) {
    fprintf(stderr, "orvane-rasterdata: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
