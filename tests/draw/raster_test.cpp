// The raster's primitives against Allegro's on a small target: the same calls on the same
// background give the same pixels and the same clipping rectangle, at the edges above all.
#include "draw_fixture.h"
#include "raster_fixture.h"
#include "surface_allegro.h"

#include <functional>

namespace {

constexpr int W = 48, H = 36;

// A picture both backends can draw: Allegro's bitmap and the raster's pixels of the same content.
struct TEST_PICTURE {
  std::vector<unsigned char> pixels;
  BITMAP *bitmap = nullptr;
  PICTURE picture{};
  TEST_PICTURE(int w, int h, const std::function<int(int x, int y)> &colour) : pixels(size_t(w) * h)
  {
    bitmap = create_bitmap(w, h);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        pixels[size_t(y) * w + x] = static_cast<unsigned char>(colour(x, y));
        putpixel(bitmap, x, y, colour(x, y));
      }
    picture = PICTURE{w, h, pixels.data(), bitmap, false};
  }
  ~TEST_PICTURE() { destroy_bitmap(bitmap); }
  TEST_PICTURE(const TEST_PICTURE &) = delete;
  TEST_PICTURE &operator=(const TEST_PICTURE &) = delete;
};

// A background of many colours, so that a light level or a misplaced pixel shows.
int background(int x, int y) { return 13 + (x * 7 + y * 13) % 200; }

using DRAWING = std::function<void(SURFACE *s)>;

// Runs the drawing on an Allegro bitmap and on a raster of the same background; any difference
// of pixels or of the clipping rectangle left is reported.
void expect_same(const char *name, const DRAWING &draw)
{
  SCOPED_TRACE(name);
  const FRAME_MEDIA *media = raster_media();
  ASSERT_NE(media, nullptr);
  BITMAP *b = create_bitmap(W, H);
  std::vector<unsigned char> pixels(W * H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      putpixel(b, x, y, background(x, y));
      pixels[y * W + x] = static_cast<unsigned char>(background(x, y));
    }
  ALLEGRO_TARGET target = {b, &light_table};
  SURFACE a = allegro_surface(&target, dat);
  RASTER r;
  raster_init(&r, pixels.data(), W, H, &media->raster);
  SURFACE s = raster_surface(&r, media->pictures);
  draw(&a);
  draw(&s);
  EXPECT_EQ(raster_differences(pixels.data(), b), "");
  int ax1, ay1, ax2, ay2, rx1, ry1, rx2, ry2;
  a.calls->get_clip(&a, &ax1, &ay1, &ax2, &ay2);
  s.calls->get_clip(&s, &rx1, &ry1, &rx2, &ry2);
  EXPECT_EQ((std::vector<int>{rx1, ry1, rx2, ry2}), (std::vector<int>{ax1, ay1, ax2, ay2})) << "clipping rectangle";
  destroy_bitmap(b);
}

struct CASE {
  const char *name;
  DRAWING draw;
};

// Places that reach past each edge and corner, or lie wholly off the target.
const int PLACES[][2] = {{5, 4}, {-6, 3}, {W - 7, 2}, {4, -5}, {3, H - 4}, {-9, -8}, {W - 3, H - 2},
                         {-40, 5}, {W, 0}, {0, H}, {-1000000, -1000000}};

TEST(Raster, SpritesAndCopiesMatchAllegroAtEveryEdge)
{
  // Colour 0 in a ring, so that transparency, light levels and shadows all show.
  TEST_PICTURE picture(12, 9, [](int x, int y) { return (x + y) % 4 == 0 ? 0 : 20 + 9 * x + 3 * y; });
  TEST_PICTURE shadow(12, 9, [](int x, int y) { return (x * 31 + y * 17) % 256; });
  const PICTURE *p = &picture.picture, *sh = &shadow.picture;
  for (const auto &at : PLACES) {
    const int x = at[0], y = at[1];
    SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << ")");
    const CASE cases[] = {
      {"sprite", [&](SURFACE *s) { s->calls->sprite(s, p, x, y); }},
      {"lit sprite, half", [&](SURFACE *s) { s->calls->lit_sprite(s, p, x, y, 128); }},
      {"lit sprite, dark", [&](SURFACE *s) { s->calls->lit_sprite(s, p, x, y, 0); }},
      {"lit sprite, full", [&](SURFACE *s) { s->calls->lit_sprite(s, p, x, y, 255); }},
      {"translucent sprite", [&](SURFACE *s) { s->calls->trans_sprite(s, sh, x, y); }},
      {"translucent sprite with colour 0", [&](SURFACE *s) { s->calls->trans_sprite(s, p, x, y); }},
      {"copy", [&](SURFACE *s) { s->calls->blit(s, p, x, y); }},
    };
    for (const CASE &c : cases) expect_same(c.name, c.draw);
  }
}

TEST(Raster, BoxesPixelsAndTextMatchAllegro)
{
  const CASE cases[] = {
    {"box", [](SURFACE *s) { s->calls->rect_fill(s, 3, 4, 20, 9, 77); }},
    {"box of corners given backwards", [](SURFACE *s) { s->calls->rect_fill(s, 20, 9, 3, 4, 78); }},
    {"box of one pixel", [](SURFACE *s) { s->calls->rect_fill(s, 7, 7, 7, 7, 79); }},
    {"box past every edge", [](SURFACE *s) { s->calls->rect_fill(s, -5, -5, W + 5, H + 5, 80); }},
    {"box off the target", [](SURFACE *s) { s->calls->rect_fill(s, W, 2, W + 9, 9, 81); }},
    {"pixels at and past the edges", [](SURFACE *s) {
       const int xy[][2] = {{0, 0}, {W - 1, H - 1}, {-1, 3}, {W, 3}, {3, -1}, {3, H}, {10, 10}};
       for (const auto &p : xy) s->calls->pixel(s, p[0], p[1], 90);
     }},
    {"text", [](SURFACE *s) { s->calls->text_centre(s, "Ab~ 9", 24, 10, 2); }},
    {"text past the left and the top", [](SURFACE *s) { s->calls->text_centre(s, "Orvane!", 3, -4, 2); }},
    {"text past the right and the bottom", [](SURFACE *s) { s->calls->text_centre(s, "gjpqy@#", W - 2, H - 3, 3); }},
    {"text of odd length, every glyph", [](SURFACE *s) {
       std::string all;
       for (int c = 32; c < 127; c++) all += char(c);
       for (int i = 0; i < 95; i += 5) s->calls->text_centre(s, all.substr(i, 5).c_str(), 24, (i / 5) * 2 - 4, 1 + i % 3);
     }},
    {"empty text", [](SURFACE *s) { s->calls->text_centre(s, "", 20, 20, 2); }},
  };
  for (const CASE &c : cases) expect_same(c.name, c.draw);
}

TEST(Raster, ClippingMatchesAllegro)
{
  TEST_PICTURE picture(12, 9, [](int x, int y) { return (x + y) % 4 == 0 ? 0 : 20 + 9 * x + 3 * y; });
  const PICTURE *p = &picture.picture;
  // Everything a frame does inside a clipping rectangle, drawn across its edges.
  auto everything = [p](SURFACE *s) {
    s->calls->rect_fill(s, 0, 0, W - 1, H - 1, 60);
    s->calls->sprite(s, p, 2, 3);
    s->calls->lit_sprite(s, p, 14, 12, 128);
    s->calls->trans_sprite(s, p, 30, 20);
    s->calls->blit(s, p, 8, 24);
    s->calls->text_centre(s, "clip me", 24, 8, 2);
    for (int i = 0; i < W; i++) s->calls->pixel(s, i, i * H / W, 91);
  };
  const struct {
    const char *name;
    int x1, y1, x2, y2;
  } rects[] = {
    {"inside", 5, 6, 20, 18},
    {"one pixel", 9, 9, 9, 9},
    {"past every edge", -10, -10, W + 10, H + 10},
    {"past the top only", 4, -3, 30, 20},
    {"corners backwards (empty)", 20, 18, 5, 6},
    {"off the target", W + 2, H + 2, W + 20, H + 20},
    {"left of the target", -20, 2, -5, 20},
  };
  for (const auto &k : rects) {
    expect_same(k.name, [&](SURFACE *s) {
      s->calls->set_clip(s, k.x1, k.y1, k.x2, k.y2);
      everything(s);
    });
    // A rectangle read back and set again is the same one, as the credits do.
    expect_same(k.name, [&](SURFACE *s) {
      int x1, y1, x2, y2;
      s->calls->set_clip(s, k.x1, k.y1, k.x2, k.y2);
      s->calls->get_clip(s, &x1, &y1, &x2, &y2);
      s->calls->set_clip(s, x1, y1 + 2, x2, y2);
      everything(s);
    });
  }
}

// The eraser is drawn by Allegro's polygons and lines natively and copied from the raster data's
// picture of them: the same pixels wherever it stands, partly off the target included.
TEST(Raster, EraserMatchesAllegroAtEveryEdge)
{
  const int places[][2] = {{8, 6}, {-10, 4}, {W - 20, 5}, {W - 29, 9}, {3, -8}, {6, H - 14}, {-15, -10}, {W - 8, H - 6}};
  for (bool dimmed : {false, true})
    for (const auto &at : places) {
      SCOPED_TRACE(testing::Message() << (dimmed ? "dimmed" : "plain") << " at (" << at[0] << ", " << at[1] << ")");
      expect_same("eraser", [&](SURFACE *s) { s->calls->eraser(s, at[0], at[1], dimmed); });
    }
}

TEST(Raster, DataFileTableIsTheLightTableAllegroMakes)
{
  const FRAME_MEDIA *media = raster_media();
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(std::memcmp(media->raster.light, light_table.data, sizeof media->raster.light), 0);
}

}  // namespace
