// The frame of the desktop game and its tools: drawn through Allegro into the media's buffer.
#ifndef DESKTOP_FRAME_H
#define DESKTOP_FRAME_H

#include "surface.h"

struct PLAY_STATE;

// The Allegro surface over the media's buffer, with the data file's pictures and light table.
// Valid until the next call.
SURFACE buffer_surface(void);

// The board and the status bar into the buffer, without the pointer: the picture of the tools.
void draw_the_frame(PLAY_STATE *ps);
// The time loop's frame: the whole picture with the pointer into the buffer, then the buffer
// put on the screen with one copy, so that the screen never shows half a frame.
void draw_the_game(PLAY_STATE *ps);

#endif
