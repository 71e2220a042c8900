// Bring-up and release of what the game and its tools draw with: the data file, checked before
// Allegro loads it, its palette and light table, and the off-screen buffer.
#ifndef MEDIA_H
#define MEDIA_H

#include <allegro.h>
#include <cstddef>

// Set up by the calls below, valid until close_media.
extern DATAFILE *dat;
extern COLOR_MAP light_table;
extern BITMAP *buffer;

// Allegro with no system driver, for drawing into memory without a display: a memory bitmap of the
// screen's size stands in for the screen, so that a frame's last blit lands there. False when the
// library cannot start. stop_headless drops the stand-in.
bool start_headless(void);
void stop_headless(void);

// Checks the data file at path, loads it as dat (the music's object type registered first) and
// makes sure it holds the game's objects; a file loaded before is replaced. False otherwise, with
// dat as it was and a one-line reason in why; why is left empty when there is no file at path to
// open. Needs Allegro started, a display not.
bool load_media(const char *path, char *why, size_t why_size);
// The data file's palette set, its light table and the buffer made: after the graphics mode is set
// when there is one. False when the buffer cannot be made.
bool start_drawing(void);
// Both of the above, for the tools: false with a reason in why (empty when there is no file).
bool open_media(const char *path, char *why, size_t why_size);
// A tool's bring-up: Allegro headless and the data file at path opened, or false with the reason
// said on stderr after the tool's name.
bool open_tool_media(const char *tool, const char *path);
// Releases what the calls above made; safe at any stage, and again.
void close_media(void);

#endif
