// The music in the browser: the data file's module rendered by DUMB, built from the same source
// as the native library, at the native player's settings (music.h).
#ifndef MUSIC_RENDER_H
#define MUSIC_RENDER_H

#include <cstddef>

// Loads the module (a complete .it file) and starts it from its beginning; false when DUMB cannot
// read it. A music already playing is stopped first.
bool music_start(const unsigned char *module, size_t size);
// Renders up to frames frames (at most MUSIC_BUFFER_FRAMES) of interleaved 16-bit signed stereo,
// left first, into pcm; returns how many, 0 when no music plays. The module loops forever.
long music_render(short *pcm, long frames);
void music_stop(void);

#endif
