// Image files of the game's 8-bit frames: PNG pictures and animated GIFs, written through libpng
// and giflib. Nothing here knows Allegro; image_allegro.h takes a bitmap and its palette.
#ifndef IMAGE_H
#define IMAGE_H

#include <string>

// 256 colours of 8-bit components.
struct IMAGE_PALETTE {
  unsigned char rgb[256][3];
};

// The screen's 8-bit value of a 6-bit palette component, as Allegro shows it: 0 -> 0, 63 -> 255.
inline unsigned char expand_6bit(unsigned v)
{
  return static_cast<unsigned char>((v << 2) | (v >> 4));
}

// w x h palette indices, rows top first without padding, as an indexed PNG of that palette.
bool write_png(const char *path, int w, int h, const unsigned char *pixels, const IMAGE_PALETTE &palette,
               std::string *why);
// The same for 8-bit RGB (channels 3) or RGBA (channels 4) pixels.
bool write_png_rgb(const char *path, int w, int h, int channels, const unsigned char *pixels, std::string *why);

// An animated GIF in one palette, looping forever. Each frame is stored as the rectangle that
// changed since the one before, the pixels in it that stayed the same made transparent where the
// palette has an index to spare.
struct GIF_WRITER;

// Every frame but the last is shown for frame_cs hundredths of a second. NULL on failure.
GIF_WRITER *gif_open(const char *path, int w, int h, const IMAGE_PALETTE &palette, int frame_cs, std::string *why);
// w x h palette indices as write_png takes them.
bool gif_add_frame(GIF_WRITER *gif, const unsigned char *pixels, std::string *why);
// Writes the last frame, shown for last_cs, and puts the file in place; frees the writer in any
// case. The picture files are written through output.h: on failure what was there stays.
bool gif_finish(GIF_WRITER *gif, int last_cs, std::string *why);
// Closes and frees the writer after a failure elsewhere; whatever was at the path stays.
void gif_abandon(GIF_WRITER *gif);

#endif
