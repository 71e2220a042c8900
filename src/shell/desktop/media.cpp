// The media: the data file with its check, the palette, the light table and the buffer.
#include "media.h"

#include <aldumb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "datcheck.h"
#include "datids.h"
#include "layout.h"

DATAFILE *dat;
COLOR_MAP light_table;
BITMAP *buffer;

static BITMAP *stand_in_screen;

bool start_headless(void)
{
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
  if (!stand_in_screen) stand_in_screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
  screen = stand_in_screen;
  return screen != nullptr;
}

void stop_headless(void)
{
  if (screen == stand_in_screen) screen = nullptr;
  if (stand_in_screen) destroy_bitmap(stand_in_screen);
  stand_in_screen = nullptr;
}

// What the game relies on once the file is loaded: 81 objects of their types, bitmaps 8-bit.
static bool contract_holds(const DATAFILE *d)
{
  for (int i = 0; i < DAT_COUNT; i++) {
    if (d[i].type == DAT_END || (unsigned)d[i].type != datafile_object_type(i) || !d[i].dat) return false;
    if (d[i].type == DAT_BITMAP && bitmap_color_depth((BITMAP *)d[i].dat) != 8) return false;
  }
  return d[DAT_COUNT].type == DAT_END;
}

// Allegro's loader crashes on a truncated or lying file instead of failing, so a damaged file is
// refused by the check first, with the reason.
bool load_media(const char *path, char *why, size_t why_size)
{
  static bool music_registered = false;
  if (!music_registered) {
    atexit(&dumb_exit);
    dumb_register_dat_it(DUMB_DAT_IT);
    music_registered = true;
  }
  if (why_size) why[0] = 0;
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  fclose(f);
  if (check_datafile(path, why, why_size) != 0) return false;
  DATAFILE *d = load_datafile(path);
  if (!d) {
    snprintf(why, why_size, "Allegro cannot load it");
    return false;
  }
  if (!contract_holds(d)) {
    snprintf(why, why_size, "the loaded objects are not the game's");
    unload_datafile(d);
    return false;
  }
  if (dat) unload_datafile(dat);
  dat = d;
  return true;
}

bool start_drawing(void)
{
  RGB *palette = (RGB *)dat[DAT_GAME_PALETTE].dat;
  set_palette(palette);
  create_light_table(&light_table, palette, 0, 0, 0, nullptr);
  if (!buffer) buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
  return buffer != nullptr;
}

bool open_media(const char *path, char *why, size_t why_size)
{
  if (!load_media(path, why, why_size)) return false;
  if (start_drawing()) return true;
  snprintf(why, why_size, "no memory for the off-screen buffer");
  close_media();
  return false;
}

bool open_tool_media(const char *tool, const char *path)
{
  if (!start_headless()) {
    fprintf(stderr, "%s: cannot start Allegro\n", tool);
    return false;
  }
  char why[200];
  if (open_media(path, why, sizeof why)) return true;
  fprintf(stderr, "%s: %s: %s\n", tool, path, why[0] ? why : "cannot be opened");
  return false;
}

void close_media(void)
{
  if (buffer) destroy_bitmap(buffer);
  buffer = nullptr;
  if (dat) unload_datafile(dat);
  dat = nullptr;
}
