// Where the rules' sounds leave them: the game plugs in the sample player, tests and tools a recorder.
#ifndef SOUND_H
#define SOUND_H

struct SOUND_HOOKS {
  // A data-file sample, fire and forget, at its own pitch (frequency 1000).
  void (*sample)(int object, int volume, int pan);
  // A sample on a voice of its own at freq Hz, ramped to silence over fade_ms and released.
  void (*tone)(int object, int freq, int volume, int pan, int fade_ms);
};

// NULL, or a hook left NULL, means silence.
void set_sound_hooks(const SOUND_HOOKS *hooks);
void play_sound(int object, int volume, int pan);
void play_tone(int object, int freq, int volume, int pan, int fade_ms);

// The volume (0 to 255) each sound is played at; the data file's sounds are balanced for these.
// The tone is played at this volume for tile kind 0 and softer for the others; the explosions of
// a tick sound at 80 for each one, up to 128.
constexpr int VOLUME_START = 128, VOLUME_LAUNCH = 128, VOLUME_BOUNCE = 64, VOLUME_DROP = 128,
              VOLUME_CLICK = 128, VOLUME_DEFLECT = 64, VOLUME_ONE_EXPLOSION = 80, VOLUME_SOLVED = 255,
              VOLUME_FAILED = 64, VOLUME_TONE = 255;

// Stereo position of a sound made at board column x (0 left, 255 right).
inline int column_pan(int x) { return (256 * x + 128) / 20; }

#endif
