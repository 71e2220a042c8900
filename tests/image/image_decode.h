// Test support: PNG and GIF files read back through the libraries, a GIF's frames composed as a
// viewer shows them.
#ifndef IMAGE_DECODE_H
#define IMAGE_DECODE_H

#include <gif_lib.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

// A PNG as 8-bit RGB; false with the library's message in *why when it cannot be read.
inline bool read_png_rgb(const std::string &path, int *w, int *h, std::vector<unsigned char> *rgb, std::string *why)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *why = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) {
    *why = image.message;
    png_image_free(&image);
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return true;
}

struct GIF_MOVIE {
  int w = 0, h = 0;
  unsigned char palette[256][3] = {};  // the global colour map, unused entries 0
  int colours = 0;
  bool loops_forever = false;
  int n_frames = 0;
  std::vector<int> delays;                          // hundredths of a second, per frame
  std::vector<std::vector<unsigned char>> frames;   // every frame as shown, when asked for
  std::vector<unsigned char> last;                  // the last frame as shown
  std::vector<int> areas;                           // pixels stored per frame
};

// Reads a GIF and composes its frames over each other as a viewer does. Only the disposal the
// game's writer uses (leave the frame in place) is accepted; anything else is reported.
inline bool read_gif(const std::string &path, GIF_MOVIE *movie, bool keep_frames, std::string *why)
{
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    *why = GifErrorString(error) ? GifErrorString(error) : "cannot open";
    return false;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    *why = GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "cannot read";
    DGifCloseFile(gif, &error);
    return false;
  }
  bool ok = true;
  movie->w = gif->SWidth;
  movie->h = gif->SHeight;
  if (gif->SColorMap) {
    movie->colours = gif->SColorMap->ColorCount;
    for (int i = 0; i < movie->colours && i < 256; i++) {
      movie->palette[i][0] = gif->SColorMap->Colors[i].Red;
      movie->palette[i][1] = gif->SColorMap->Colors[i].Green;
      movie->palette[i][2] = gif->SColorMap->Colors[i].Blue;
    }
  }
  // The loop count comes with the first frame's extensions (giflib files them with the image after them).
  if (gif->ImageCount > 0) {
    const SavedImage &first = gif->SavedImages[0];
    for (int e = 0; e + 1 < first.ExtensionBlockCount; e++) {
      const ExtensionBlock &b = first.ExtensionBlocks[e], &n = first.ExtensionBlocks[e + 1];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && !std::memcmp(b.Bytes, "NETSCAPE2.0", 11))
        movie->loops_forever = n.ByteCount == 3 && n.Bytes[0] == 1 && n.Bytes[1] == 0 && n.Bytes[2] == 0;
    }
  }
  // A pixel never drawn stays at this value, which no colour index reaches.
  std::vector<int> canvas(static_cast<size_t>(movie->w) * movie->h, 256);
  movie->n_frames = gif->ImageCount;
  for (int i = 0; i < gif->ImageCount && ok; i++) {
    const SavedImage &img = gif->SavedImages[i];
    const GifImageDesc &d = img.ImageDesc;
    GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    if (gcb.DisposalMode != DISPOSE_DO_NOT && gcb.DisposalMode != DISPOSAL_UNSPECIFIED) {
      *why = "frame " + std::to_string(i) + " has disposal " + std::to_string(gcb.DisposalMode);
      ok = false;
      break;
    }
    if (d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 || d.Left + d.Width > movie->w ||
        d.Top + d.Height > movie->h || d.ColorMap || d.Interlace) {
      *why = "frame " + std::to_string(i) + " is not a plain rectangle inside the screen";
      ok = false;
      break;
    }
    movie->delays.push_back(gcb.DelayTime);
    movie->areas.push_back(d.Width * d.Height);
    for (int y = 0; y < d.Height; y++)
      for (int x = 0; x < d.Width; x++) {
        int c = img.RasterBits[y * d.Width + x];
        if (c != gcb.TransparentColor) canvas[static_cast<size_t>(d.Top + y) * movie->w + d.Left + x] = c;
      }
    bool last = i == gif->ImageCount - 1;
    if (keep_frames || last) {
      std::vector<unsigned char> shown(canvas.size());
      for (size_t k = 0; k < canvas.size(); k++) {
        if (canvas[k] > 255) {
          *why = "frame " + std::to_string(i) + " leaves a pixel never drawn";
          ok = false;
          break;
        }
        shown[k] = static_cast<unsigned char>(canvas[k]);
      }
      if (keep_frames) movie->frames.push_back(shown);
      if (last) movie->last = shown;
    }
  }
  DGifCloseFile(gif, &error);
  return ok;
}

#endif
