// Entry point: the command line, bring-up, play in the fixed-rate loop, and release.
#include <allegro.h>
#include <aldumb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "datids.h"
#include "desktop_frame.h"
#include "layout.h"
#include "media.h"
#include "levels.h"
#include "music.h"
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

static void draw_callback(void *data) { draw_the_game((PLAY_STATE *)data); }
static int update_callback(void *data) { return update_the_game((PLAY_STATE *)data); }

// Brings the game up: the devices, the data file, the levels, the window and the media, telling the
// player what stops it. False when it cannot start, with everything it made released.
static bool open_game(int driver, const char *level_file, LEVEL **levels, int *n_levels)
{
  install_timer();
  init_timeloop();
  install_keyboard();

  reserve_voices(64, -1);
  set_volume_per_voice(0);
  if (sound_enabled) {
    set_sound_quality();
    sound_enabled = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
  }

  if (install_mouse() < 0) {
    allegro_message("Sorry, this game requires a mouse.\n");
    return false;
  }

  char why[256];
  if (!load_media(DATA_FILE, why, sizeof why)) {
    fprintf(stderr, "orvane: %s: %s\n", DATA_FILE, why[0] ? why : "cannot be opened");
    allegro_message("Unable to load %s\n", DATA_FILE);
    return false;
  }

  *levels = load_levels(level_file, n_levels);
  if (!*levels) {
    close_media();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("Unable to load any levels from %s\n", level_file);
    return false;
  }

  set_window_title("Orvane");
  if (set_gfx_mode(driver, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
    // Going back to text mode may overwrite the library's error text.
    char error[ALLEGRO_ERROR_SIZE];
    snprintf(error, sizeof error, "%s", allegro_error);
    unload_levels(*levels);
    close_media();
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("Unable to set 640x480x8 graphics mode\n%s\n", error);
    return false;
  }
  if (!start_drawing()) abort();
  install_platform_hooks();
  return true;
}

// Level 1, the music, the loop until the player quits.
static void play(PLAY_STATE *ps)
{
  if (sound_enabled) adp = al_start_duh((DUH *)dat[DAT_MUSIC].dat, MUSIC_CHANNELS, 0, MUSIC_VOLUME, MUSIC_BUFFER_FRAMES,
                                         MUSIC_RATE);
  timeloop(draw_callback, update_callback, ps, SPEED_NORMAL);
  al_stop_duh(adp);
  adp = nullptr;
}

static void close_game(PLAY_STATE *ps)
{
  remove_platform_hooks();
  if (ps->game) {
    destroy_game(ps->game);
    ps->game = nullptr;
  }
  unload_levels(ps->level);
  close_media();
}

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

  LEVEL *levels = nullptr;
  int n_levels = 0;
  if (!open_game(driver, level_file, &levels, &n_levels)) return 1;
  PLAY_STATE ps;
  init_play_state(&ps, levels, n_levels);
  // The first frame comes before the first tick reads the pointer.
  ps.pointer_x = mouse_x;
  ps.pointer_y = mouse_y;
  play(&ps);
  close_game(&ps);
  return 0;
}
END_OF_MAIN()
