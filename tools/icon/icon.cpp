// orvane-icon: the desktop icon, a ball rolling towards a hole, composed from orvane.dat's own
// pictures and written as a PNG (stored deflate, so no image library is needed).
#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "datids.h"

static uint32_t crc_table[256];

static void make_crc_table(void)
{
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[n] = c;
  }
}

static void put32(std::vector<uint8_t> &v, uint32_t x)
{
  for (int i = 3; i >= 0; i--) v.push_back(x >> (8 * i));
}

static void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
  put32(out, data.size());
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = start; i < out.size(); i++) c = crc_table[(c ^ out[i]) & 0xFF] ^ (c >> 8);
  put32(out, c ^ 0xFFFFFFFFu);
}

// RGBA rows, each led by filter byte 0, in stored (uncompressed) deflate blocks.
static std::vector<uint8_t> png(int w, int h, const std::vector<uint8_t> &rgba)
{
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; y++) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * w * 4, rgba.begin() + (y + 1) * w * 4);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z.push_back(at + n == raw.size());
    z.push_back(n & 0xFF); z.push_back(n >> 8);
    z.push_back(~n & 0xFF); z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) { a = (a + byte) % 65521; b = (b + a) % 65521; }
  put32(z, b << 16 | a);
  std::vector<uint8_t> ihdr;
  put32(ihdr, w); put32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

int main(int argc, char **argv)
{
  if (argc != 4) {
    fprintf(stderr, "Usage: %s orvane.dat SCALE OUT.png\n", argv[0]);
    return 2;
  }
  int scale = atoi(argv[2]);
  if (scale < 1 || scale > 8 || install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
  DATAFILE *d = load_datafile(argv[1]);
  if (!d) {
    fprintf(stderr, "%s: cannot load %s\n", argv[0], argv[1]);
    return 1;
  }
  make_crc_table();
  RGB *pal = static_cast<RGB *>(d[DAT_GAME_PALETTE].dat);
  COLOR_MAP light;
  create_light_table(&light, pal, 0, 0, 0, nullptr);
  // A 32x32 picture: the hole, and a ball over its shadow just before it drops in.
  BITMAP *icon = create_bitmap(32, 32);
  clear_to_color(icon, 0);
  draw_sprite(icon, static_cast<BITMAP *>(d[DAT_HOLE].dat), 0, 4);
  color_map = &light;
  draw_trans_sprite(icon, static_cast<BITMAP *>(d[DAT_SHADOW].dat), 6, 7);
  draw_sprite(icon, static_cast<BITMAP *>(d[DAT_BALL_HORIZONTAL + 3].dat), 4, 0);
  int w = 32 * scale;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < w; y++)
    for (int x = 0; x < w; x++) {
      int c = getpixel(icon, x / scale, y / scale);
      rgba.push_back(pal[c].r << 2 | pal[c].r >> 4);
      rgba.push_back(pal[c].g << 2 | pal[c].g >> 4);
      rgba.push_back(pal[c].b << 2 | pal[c].b >> 4);
      rgba.push_back(c ? 255 : 0);
    }
  std::vector<uint8_t> bytes = png(w, w, rgba);
  destroy_bitmap(icon);
  unload_datafile(d);
  FILE *f = fopen(argv[3], "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
