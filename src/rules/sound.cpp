// The sound seam: forwards to whatever hooks the program installed.
#include "sound.h"

static SOUND_HOOKS sound_hooks;

void set_sound_hooks(const SOUND_HOOKS *hooks)
{
  sound_hooks = hooks ? *hooks : SOUND_HOOKS{};
}

void play_sound(int object, int volume, int pan)
{
  if (sound_hooks.sample) sound_hooks.sample(object, volume, pan);
}

void play_tone(int object, int freq, int volume, int pan, int fade_ms)
{
  if (sound_hooks.tone) sound_hooks.tone(object, freq, volume, pan, fade_ms);
}
