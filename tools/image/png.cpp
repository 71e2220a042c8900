// PNG pictures through libpng's simplified interface, which reports failures without longjmp.
#include "image.h"

#include <png.h>
#include <cstring>

// Writes 8-bit pixels as PNG files, either as palette indices or as direct colour. Both public
// functions zero a png_image, describe the pixels in it and pass it to write_image, which does the
// writing, turns a failure into a message and releases libpng's data on either outcome.
static bool write_image(const char *path, png_image *image, const void *pixels, int row_stride, const void *colormap,
                        std::string *why)
{
  bool ok = png_image_write_to_file(image, path, 0, pixels, row_stride, colormap) != 0;
  if (!ok && why) *why = std::string("cannot write ") + path + ": " + image->message;
  png_image_free(image);
  return ok;
}

bool write_png(const char *path, int w, int h, const unsigned char *pixels, const IMAGE_PALETTE &palette,
               std::string *why)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  // This format reads three bytes per colormap entry, which matches the layout of palette.rgb.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  return write_image(path, &image, pixels, w, palette.rgb, why);
}

bool write_png_rgb(const char *path, int w, int h, int channels, const unsigned char *pixels, std::string *why)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The stride counts components, not pixels: a row of 32 RGBA pixels is 128. Direct colour needs
  // no colormap.
  return write_image(path, &image, pixels, w * channels, nullptr, why);
}
