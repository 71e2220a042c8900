// Allegro bindings of the sound, input and timer seams.
#include "platform.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "datids.h"
#include "media.h"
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

// The loop waits for its next tick on a semaphore that the timer posts, so that it sleeps between
// ticks instead of spinning: rest(0) is a select() of 1 us here, which wakes the game some 11000
// times a second. A post that comes while the loop is busy only makes its next wait return at once.
static sem_t tick_posted;
static bool tick_semaphore_ready;
static std::atomic<void (*)(void)> loop_handler;  // read by the timer's thread
static long tick_ns = 20000000;  // one tick at the loop's rate: the longest wait

static void platform_tick(void)
{
  loop_handler.load()();
  sem_post(&tick_posted);
}

static void platform_install_timer(void (*handler)(void), int speed)
{
  if (!tick_semaphore_ready) tick_semaphore_ready = sem_init(&tick_posted, 0, 0) == 0;
  loop_handler = handler;
  tick_ns = long(1e9 * speed / TIMERS_PER_SECOND);
  install_int_ex(platform_tick, speed);
}

static void platform_remove_timer(void (*)(void)) { remove_int(platform_tick); }

// At most one tick's time, so that the music is polled at the tick rate even if the timer stalled.
static void platform_wait(void)
{
  if (!tick_semaphore_ready) {
    rest(1);
    return;
  }
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += tick_ns;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += until.tv_nsec / 1000000000L;
    until.tv_nsec %= 1000000000L;
  }
  while (sem_clockwait(&tick_posted, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
  }
}

static void platform_poll_music(void) { al_poll_duh(adp); }

void install_platform_hooks(void)
{
  static const SOUND_HOOKS sound = {platform_sample, platform_tone};
  static const INPUT_HOOKS input = {platform_mouse, platform_keypressed, platform_readkey};
  static const TIMER_HOOKS timer = {platform_install_timer, platform_remove_timer, platform_wait,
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
