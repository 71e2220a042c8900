// DUMB renders exactly as the native player's refill does: 16-bit, at the game's volume, one
// buffer of MUSIC_BUFFER_FRAMES at a time, so the same module gives the same samples. DUMB's own
// resampling quality stays at its default (cubic), as the native game leaves it; the sound
// quality the game sets is Allegro's mixer's, whose part Web Audio plays here.
#include "music_render.h"

#include <dumb.h>

#include "music.h"

static DUH *duh;
static DUH_SIGRENDERER *renderer;

void music_stop(void)
{
  if (renderer) duh_end_sigrenderer(renderer);
  if (duh) unload_duh(duh);
  renderer = nullptr;
  duh = nullptr;
}

bool music_start(const unsigned char *module, size_t size)
{
  music_stop();
  if (!module || size == 0 || size > 0x7fffffff) return false;
  DUMBFILE *f = dumbfile_open_memory(reinterpret_cast<const char *>(module), (long)size);
  if (!f) return false;
  duh = dumb_read_it(f);
  dumbfile_close(f);
  if (duh) renderer = duh_start_sigrenderer(duh, 0, MUSIC_CHANNELS, 0);
  if (!renderer) music_stop();
  return renderer != nullptr;
}

long music_render(short *pcm, long frames)
{
  if (!renderer || frames <= 0) return 0;
  if (frames > MUSIC_BUFFER_FRAMES) frames = MUSIC_BUFFER_FRAMES;
  // The same delta the native player passes: 65536 position units a second.
  long n = duh_render(renderer, 16, 0, MUSIC_VOLUME, (float)(65536.0 / MUSIC_RATE), frames, pcm);
  return n > 0 ? n : 0;
}
