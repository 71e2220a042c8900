// A frame of the game drawn with the raster alone: what the browser shows, and what the tests hold
// against the desktop game's frame.
#ifndef FRAME_H
#define FRAME_H

#include <cstddef>

#include "datcheck.h"
#include "raster.h"

struct PLAY_STATE;

// The pictures and raster data that frames are drawn with.
struct FRAME_MEDIA {
  PICTURE pictures[DAT_COUNT];
  RASTER_DATA raster;
};

// Fills media from the data file's objects (which must outlive media: the pictures point into
// them) and the bytes of the raster data file. False with a reason when those bytes are not one.
bool make_frame_media(const DAT_OBJECTS *objects, const unsigned char *raster_data, size_t size, FRAME_MEDIA *media,
                      char *why, size_t why_size);

// Draws the frame of ps as the desktop game shows it, into 640 x 480 palette indices, row-major.
// Like the game's buffer, the pixels are drawn over: a caller keeps them from frame to frame
// (zero at the start), as the few pixels the board leaves alone show the frame before. The
// pointer and the tile beside it are drawn unless with_pointer is false (the tools' picture).
void draw_frame_raster(const FRAME_MEDIA *media, PLAY_STATE *ps, unsigned char *pixels, bool with_pointer = true);

#endif
