// Allegro bindings of the sound, input and timer seams.
#include "platform.h"

#include <unistd.h>

#include "datids.h"
#include "draw.h"
#include "play.h"
#include "sound.h"
#include "timeloop.h"

AL_DUH_PLAYER *adp;

static SAMPLE *sample_object(int object)
{
  if (!dat || object < 0 || object >= DAT_COUNT) return nullptr;
  return (SAMPLE *)dat[object].dat;
}

static void platform_sample(int object, int volume, int pan)
{
  SAMPLE *s = sample_object(object);
  if (s) play_sample(s, volume, pan, 1000, 0);
}

// A voice of its own, so that the pitch can be set; it is released at once and Allegro frees it
// when the fade has run out.
static void platform_tone(int object, int freq, int volume, int pan, int fade_ms)
{
  SAMPLE *s = sample_object(object);
  if (!s) return;
  int voice = allocate_voice(s);
  if (voice < 0) return;
  voice_set_frequency(voice, freq);
  voice_set_volume(voice, volume);
  voice_set_pan(voice, pan);
  voice_start(voice);
  voice_ramp_volume(voice, fade_ms, 0);
  release_voice(voice);
}

static void platform_mouse(int *x, int *y, int *b)
{
  *x = mouse_x;
  *y = mouse_y;
  *b = mouse_b;
}

static int platform_keypressed(void) { return keypressed(); }
static int platform_readkey(void) { return readkey(); }

static void platform_install_timer(void (*handler)(void), int speed) { install_int_ex(handler, speed); }
static void platform_remove_timer(void (*handler)(void)) { remove_int(handler); }
static void platform_yield(void) { rest(0); }
static void platform_poll_music(void) { al_poll_duh(adp); }

void install_platform_hooks(void)
{
  static const SOUND_HOOKS sound = {platform_sample, platform_tone};
  static const INPUT_HOOKS input = {platform_mouse, platform_keypressed, platform_readkey};
  static const TIMER_HOOKS timer = {platform_install_timer, platform_remove_timer, platform_yield,
                                    platform_poll_music};
  set_sound_hooks(&sound);
  set_input_hooks(&input);
  set_timer_hooks(&timer);
}

void remove_platform_hooks(void)
{
  set_sound_hooks(nullptr);
  set_input_hooks(nullptr);
  set_timer_hooks(nullptr);
}

// The file the library writes its configuration to at exit: the allegro.cfg it found at start-up
// (beside the program, in $ALLEGRO, ~/.allegrorc, /etc), else a new one beside the program.
static bool library_config_writable(void)
{
  char path[1024];
  if (find_allegro_resource(path, "allegro.cfg", nullptr, nullptr, nullptr, nullptr, nullptr, sizeof path) == 0)
    return access(path, W_OK) == 0;
  get_executable_name(path, sizeof path);
  *get_filename(path) = 0;
  return access(path[0] ? path : ".", W_OK) == 0;
}

void set_sound_quality(void)
{
  // A value present in the override is stored there, in memory, and never written to a file.
  static const char in_memory[] = "[sound]\nquality = 2\n";
  if (!library_config_writable()) override_config_data(in_memory, sizeof in_memory - 1);
  set_config_int("sound", "quality", 2);
}
