// The raster's frame: the data file's pictures, the raster data, the renderers.
#include "frame.h"

#include "layout.h"
#include "status.h"

// Prepares the pictures and raster tables, then wraps the caller's pixels in a stack-held RASTER
// and SURFACE for each frame the status renderers draw.
bool make_frame_media(const DAT_OBJECTS *objects, const unsigned char *raster_data, size_t size, FRAME_MEDIA *media,
                      char *why, size_t why_size)
{
  if (!parse_raster_data(raster_data, size, &media->raster, why, why_size)) return false;
  for (int id = 0; id < DAT_COUNT; id++) {
    const DAT_BITMAP_OBJECT &b = objects->bitmaps[id];
    PICTURE &p = media->pictures[id];
    p = PICTURE{b.w, b.h, b.pixels.empty() ? nullptr : b.pixels.data(), nullptr, !b.pixels.empty()};
    // One zero pixel is enough to clear the flag, which draw_ground reads to choose a plain copy
    // over a sprite; an empty picture starts out false.
    for (unsigned char c : b.pixels)
      if (c == 0) {
        p.opaque = false;
        break;
      }
  }
  return true;
}

void draw_frame_raster(const FRAME_MEDIA *media, PLAY_STATE *ps, unsigned char *pixels, bool with_pointer)
{
  RASTER r;
  raster_init(&r, pixels, SCREEN_WIDTH, SCREEN_HEIGHT, &media->raster);
  SURFACE s = raster_surface(&r, media->pictures);
  if (with_pointer)
    draw_frame_and_pointer(&s, ps);
  else
    draw_frame(&s, ps);
}
