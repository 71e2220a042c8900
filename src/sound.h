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

// Stereo position of a sound made at board column x (0 left, 255 right).
inline int column_pan(int x) { return (256 * x + 128) / 20; }

#endif
