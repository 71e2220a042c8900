// The browser shell's sound, as the shell calls it (src/shell/web/audio.cpp implements it).
#ifndef WEB_SOUND_H
#define WEB_SOUND_H

#include "datcheck.h"

// Once orvane.dat is read; objects stay valid for the run. Installs the game's sound hooks.
void web_sound_open(const DAT_OBJECTS *objects);
// The first user gesture on the page: the audio starts, the music from its beginning. Called
// again at every new start of the game.
void web_sound_gesture(void);
// Where the native loop polls the music: before each frame and each logic tick.
void web_sound_poll(void);
// The game has ended: the music stops and every voice is silenced at once.
void web_sound_close(void);

#endif
