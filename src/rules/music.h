// How the game plays its music module: DUMB renders it at these settings, natively through
// al_start_duh and in the browser through the same rendering call.
#ifndef MUSIC_H
#define MUSIC_H

constexpr int MUSIC_RATE = 44100;          // Hz
constexpr int MUSIC_CHANNELS = 2;
constexpr float MUSIC_VOLUME = 0.5f;       // of DUMB's full scale, which leaves room for the effects
constexpr int MUSIC_BUFFER_FRAMES = 4096;  // rendered at a time, about 93 ms

#endif
