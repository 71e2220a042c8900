// The Allegro side of the game's seams: samples and tones, mouse and keys, the timer and the music.
#ifndef PLATFORM_H
#define PLATFORM_H

#include <allegro.h>
#include <aldumb.h>

// The music player: none while sound is off, before the music starts and after it stops.
extern AL_DUH_PLAYER *adp;

// Plugs Allegro into the sound, input and timer seams; the sound hooks read dat, so they go in
// once the data file is loaded and come out before it is unloaded.
void install_platform_hooks(void);
void remove_platform_hooks(void);

// Sets the library's sound quality to 2. The library writes it out at exit into its configuration
// file; where that file cannot be written (an installed game's directory), it is kept for this run.
void set_sound_quality(void);

#endif
