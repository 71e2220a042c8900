// Animated GIFs through giflib: one global palette, each frame only where it changed.
#include "image.h"
#include "output.h"

#include <gif_lib.h>
#include <cstdio>
#include <cstring>
#include <vector>

struct GIF_WRITER {
  GifFileType *file;
  OUTPUT_FILE out;  // giflib writes through it, so that a failed or cut-off GIF replaces nothing
  int w, h;
  int frame_cs;
  std::vector<unsigned char> shown;    // what the viewer shows after the frames written so far
  std::vector<unsigned char> pending;  // the frame added last, written once the next one comes
  bool have_shown, have_pending;
  int last_transparent;
};

static bool gif_failed(GIF_WRITER *gif, int error, std::string *why)
{
  // A write that failed says why itself.
  if (why && gif->out.error) *why = "cannot write " + gif->out.path + ": " + strerror(gif->out.error);
  else if (why) *why = "cannot write " + gif->out.path + ": " + (GifErrorString(error) ? GifErrorString(error) : "giflib error");
  return false;
}

static int put_bytes(GifFileType *file, const GifByteType *bytes, int n)
{
  OUTPUT_FILE *out = static_cast<OUTPUT_FILE *>(file->UserData);
  output_write(out, bytes, static_cast<size_t>(n));
  return out->error ? 0 : n;
}

// Repeat forever: the application extension that browsers and viewers read as a loop count.
static bool put_loop(GifFileType *file)
{
  static const unsigned char app[] = "NETSCAPE2.0";
  static const unsigned char loop_forever[] = {1, 0, 0};
  return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(file, 11, app) == GIF_OK &&
         EGifPutExtensionBlock(file, 3, loop_forever) == GIF_OK &&
         EGifPutExtensionTrailer(file) == GIF_OK;
}

GIF_WRITER *gif_open(const char *path, int w, int h, const IMAGE_PALETTE &palette, int frame_cs, std::string *why)
{
  int error = 0;
  GIF_WRITER *gif = new GIF_WRITER{nullptr, {}, w, h, frame_cs, {}, {}, false, false, -1};
  if (!output_open(&gif->out, path, why)) {
    delete gif;
    return nullptr;
  }
  GifFileType *file = EGifOpen(&gif->out, put_bytes, &error);
  if (!file) {
    gif_failed(gif, error, why);
    output_abandon(&gif->out);
    delete gif;
    return nullptr;
  }
  gif->file = file;
  GifColorType colours[256];
  for (int i = 0; i < 256; i++) colours[i] = {palette.rgb[i][0], palette.rgb[i][1], palette.rgb[i][2]};
  ColorMapObject *map = GifMakeMapObject(256, colours);
  EGifSetGifVersion(file, true);
  bool ok = map && EGifPutScreenDesc(file, w, h, 8, 0, map) == GIF_OK && put_loop(file);
  GifFreeMapObject(map);
  if (!ok) {
    gif_failed(gif, file->Error, why);
    gif_abandon(gif);
    return nullptr;
  }
  gif->shown.assign(static_cast<size_t>(w) * h, 0);
  gif->pending.assign(static_cast<size_t>(w) * h, 0);
  return gif;
}

struct RECT {
  int x0, y0, x1, y1;  // inclusive; empty when x1 < x0
};

static RECT changed_rect(const GIF_WRITER *gif)
{
  RECT r = {gif->w, gif->h, -1, -1};
  for (int y = 0; y < gif->h; y++) {
    const unsigned char *a = &gif->shown[static_cast<size_t>(y) * gif->w];
    const unsigned char *b = &gif->pending[static_cast<size_t>(y) * gif->w];
    if (!std::memcmp(a, b, gif->w)) continue;
    int x = 0, e = gif->w - 1;
    while (a[x] == b[x]) x++;
    while (a[e] == b[e]) e--;
    if (x < r.x0) r.x0 = x;
    if (e > r.x1) r.x1 = e;
    if (y < r.y0) r.y0 = y;
    r.y1 = y;
  }
  return r;
}

// An index that no changed pixel of the rectangle takes, to stand for "as before"; -1 if every
// index is taken. The last one is kept while it can be, so that the frames read alike.
static int spare_index(const GIF_WRITER *gif, const RECT &r)
{
  bool used[256] = {};
  for (int y = r.y0; y <= r.y1; y++)
    for (int x = r.x0; x <= r.x1; x++) {
      size_t i = static_cast<size_t>(y) * gif->w + x;
      if (gif->pending[i] != gif->shown[i]) used[gif->pending[i]] = true;
    }
  if (gif->last_transparent >= 0 && !used[gif->last_transparent]) return gif->last_transparent;
  for (int c = 255; c >= 0; c--)
    if (!used[c]) return c;
  return -1;
}

// Writes the pending frame over what is shown.
static bool write_pending(GIF_WRITER *gif, int delay_cs, std::string *why)
{
  RECT r = {0, 0, gif->w - 1, gif->h - 1};
  int transparent = NO_TRANSPARENT_COLOR;
  if (gif->have_shown) {
    r = changed_rect(gif);
    // Nothing changed: one pixel as it was, so that the frame still takes its time.
    if (r.x1 < r.x0) r = {0, 0, 0, 0};
    transparent = spare_index(gif, r);
    if (transparent < 0) transparent = NO_TRANSPARENT_COLOR;
  }
  GraphicsControlBlock gcb = {DISPOSE_DO_NOT, false, delay_cs, transparent};
  GifByteType extension[4];
  EGifGCBToExtension(&gcb, extension);
  int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
  GifFileType *file = gif->file;
  if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
      EGifPutImageDesc(file, r.x0, r.y0, w, h, false, nullptr) != GIF_OK)
    return gif_failed(gif, file->Error, why);
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (int y = r.y0; y <= r.y1; y++) {
    const unsigned char *now = &gif->pending[static_cast<size_t>(y) * gif->w + r.x0];
    const unsigned char *before = &gif->shown[static_cast<size_t>(y) * gif->w + r.x0];
    for (int x = 0; x < w; x++)
      line[x] = transparent != NO_TRANSPARENT_COLOR && now[x] == before[x] ? static_cast<GifPixelType>(transparent)
                                                                         : now[x];
    if (EGifPutLine(file, line.data(), w) != GIF_OK) return gif_failed(gif, file->Error, why);
  }
  if (transparent != NO_TRANSPARENT_COLOR) gif->last_transparent = transparent;
  gif->shown.swap(gif->pending);
  gif->have_shown = true;
  gif->have_pending = false;
  return true;
}

bool gif_add_frame(GIF_WRITER *gif, const unsigned char *pixels, std::string *why)
{
  if (gif->have_pending && !write_pending(gif, gif->frame_cs, why)) return false;
  std::memcpy(gif->pending.data(), pixels, gif->pending.size());
  gif->have_pending = true;
  return true;
}

bool gif_finish(GIF_WRITER *gif, int last_cs, std::string *why)
{
  bool ok = !gif->have_pending || write_pending(gif, last_cs, why);
  int error = 0;
  if (EGifCloseFile(gif->file, &error) != GIF_OK && ok) {
    gif->file = nullptr;
    ok = gif_failed(gif, error, why);
  }
  gif->file = nullptr;
  if (ok) ok = output_commit(&gif->out, why);
  else output_abandon(&gif->out);
  delete gif;
  return ok;
}

void gif_abandon(GIF_WRITER *gif)
{
  int error = 0;
  if (gif->file) EGifCloseFile(gif->file, &error);
  output_abandon(&gif->out);
  delete gif;
}
