// Entry point: command line, start-up, the play hand-over to the fixed-rate loop, and release.
#include <allegro.h>
#include <aldumb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "datcheck.h"
#include "datids.h"
#include "draw.h"
#include "levels.h"
#include "platform.h"
#include "play.h"
#include "timeloop.h"

static const char *const DATA_FILE = "orvane.dat";

static int sound_enabled = 1;

[[noreturn]] static void usage(const char *program_name)
{
  allegro_message("Usage: %s [options] [filename] [more-options]\n"
                  "  filename: levels will be loaded from this (default levels.txt)\n"
                  "Valid options are:\n"
                  "  --nosound  - run without sound and music\n"
                  "  --windowed - run in a window\n",
                  program_name);
  exit(1);
}

// What the game relies on once the file is loaded: 81 objects of their types, bitmaps 8-bit.
static bool datafile_contract_holds(const DATAFILE *d)
{
  for (int i = 0; i < DAT_COUNT; i++) {
    if (d[i].type == DAT_END || (unsigned)d[i].type != datafile_object_type(i) || !d[i].dat) return false;
    if (d[i].type == DAT_BITMAP && bitmap_color_depth((BITMAP *)d[i].dat) != 8) return false;
  }
  return d[DAT_COUNT].type == DAT_END;
}

// Loads the data file after checking it: Allegro's loader crashes on a truncated or lying file
// instead of failing, so a damaged file is refused here with the reason.
static DATAFILE *load_data_file(char *why, size_t why_size)
{
  why[0] = 0;
  FILE *f = fopen(DATA_FILE, "rb");
  if (!f) return nullptr;
  fclose(f);
  if (check_datafile(DATA_FILE, why, why_size) != 0) return nullptr;
  DATAFILE *d = load_datafile(DATA_FILE);
  if (d && !datafile_contract_holds(d)) {
    snprintf(why, why_size, "the loaded objects are not the game's");
    unload_datafile(d);
    return nullptr;
  }
  return d;
}

static void draw_callback(void *data) { draw_the_game((PLAY_STATE *)data); }
static int update_callback(void *data) { return update_the_game((PLAY_STATE *)data); }

int main(int argc, char **argv)
{
  const char *program_name = argc > 0 && argv[0] ? argv[0] : "orvane";
  const char *level_file = "levels.txt";
  bool have_level_file = false;
  int driver = GFX_AUTODETECT;

  // The library comes first so that the usage text can use its message box.
  int init_result = allegro_init();
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (arg[0] == '-') {
      if (!strcasecmp(arg, "--nosound"))
        sound_enabled = 0;
      else if (!strcasecmp(arg, "--windowed"))
        driver = GFX_AUTODETECT_WINDOWED;
      else
        usage(program_name);
    } else {
      if (have_level_file) usage(program_name);
      level_file = arg;
      have_level_file = true;
    }
  }
  // Without a system driver (no display) the next call into the library would crash.
  if (init_result != 0) {
    allegro_message("Unable to initialise Allegro\n%s\n",
                    allegro_error[0] ? allegro_error : "no system driver (no display?)");
    return 1;
  }

  install_timer();
  init_timeloop();
  install_keyboard();

  reserve_voices(64, -1);
  set_volume_per_voice(0);
  if (sound_enabled) {
    set_config_int("sound", "quality", 2);
    sound_enabled = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
  }

  atexit(&dumb_exit);
  dumb_register_dat_it(DUMB_DAT_IT);

  if (install_mouse() < 0) {
    allegro_message("Sorry, this game requires a mouse.\n");
    return 1;
  }

  char why[256];
  dat = load_data_file(why, sizeof why);
  if (!dat) {
    if (why[0]) fprintf(stderr, "orvane: %s: %s\n", DATA_FILE, why);
    allegro_message("Unable to load %s\n", DATA_FILE);
    return 1;
  }

  int n_levels = 0;
  LEVEL *levels = load_levels(level_file, &n_levels);
  if (!levels) {
    unload_datafile(dat);
    dat = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("Unable to load any levels from %s\n", level_file);
    return 1;
  }

  set_window_title("Orvane");
  if (set_gfx_mode(driver, 640, 480, 0, 0) != 0) {
    // Going back to text mode may overwrite the library's error text.
    char error[ALLEGRO_ERROR_SIZE];
    snprintf(error, sizeof error, "%s", allegro_error);
    unload_levels(levels);
    unload_datafile(dat);
    dat = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("Unable to set 640x480x8 graphics mode\n%s\n", error);
    return 1;
  }

  RGB *palette = (RGB *)dat[DAT_GAME_PALETTE].dat;
  set_palette(palette);
  create_light_table(&light_table, palette, 0, 0, 0, nullptr);

  buffer = create_bitmap(640, 480);
  if (!buffer) abort();

  install_platform_hooks();

  // Play: level 1, the music, the loop until the player quits.
  PLAY_STATE ps;
  memset(&ps, 0, sizeof ps);
  ps.level = levels;
  ps.n_levels = n_levels;
  ps.level_number = 1;
  ps.max_level = 1;
  ps.game = nullptr;
  ps.flags = 0;
  ps.prev_mouse_b = -1;  // a button already held when play begins is no click
  init_level(&ps);

  if (sound_enabled) adp = al_start_duh((DUH *)dat[DAT_MUSIC].dat, 2, 0, 0.5f, 4096, 44100);
  timeloop(draw_callback, update_callback, &ps, SPEED_NORMAL);
  al_stop_duh(adp);
  adp = nullptr;

  remove_platform_hooks();
  if (ps.game) {
    destroy_game(ps.game);
    ps.game = nullptr;
  }
  unload_levels(ps.level);
  destroy_bitmap(buffer);
  buffer = nullptr;
  unload_datafile(dat);
  dat = nullptr;
  return 0;
}
END_OF_MAIN()
