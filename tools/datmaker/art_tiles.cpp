// Artwork of the board: ground tiles, raised blocks, bombs, balls, shadow, arrows, explosions.
#include <algorithm>
#include <cmath>
#include "art.h"

// One light for everything: from the upper left, in front of the board. x right, y down the
// screen, z out of the board toward the viewer.
static const double LX = -0.48, LY = -0.56, LZ = 0.675;

static double lambert(double nx, double ny, double nz)
{
  double d = nx * LX + ny * LY + nz * LZ;
  return d > 0 ? d : 0;
}

// Brightness of a lit sphere point with normal n: ambient, diffuse and a tight highlight.
static double sphere_light(double nx, double ny, double nz, double ambient, double shine_power,
                           double *shine_out)
{
  double diffuse = lambert(nx, ny, nz);
  // Half vector between the light and the eye (0, 0, 1).
  double hx = LX, hy = LY, hz = LZ + 1;
  double hl = sqrt(hx * hx + hy * hy + hz * hz);
  double s = (nx * hx + ny * hy + nz * hz) / hl;
  s = s > 0 ? pow(s, shine_power) : 0;
  if (shine_out) *shine_out = s;
  return ambient + (1 - ambient) * diffuse;
}

static double clamp01(double v)
{
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

static double smoothstep(double a, double b, double x)
{
  double t = clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

static int shade_of(int colour)
{
  return (colour - RAMP_BASE) % RAMP_SHADES;
}

static RAMP ramp_of(int colour)
{
  return (RAMP)((colour - RAMP_BASE) / RAMP_SHADES);
}

// Darkens a ramp colour by some shades, keeping its material.
static int darker(int colour, int by)
{
  if (colour < RAMP_BASE || colour >= RAMP_BASE + RAMP_COUNT * RAMP_SHADES) return colour;
  return ramp_colour(ramp_of(colour), shade_of(colour) - by);
}

// Is (x, y) inside the convex polygon (any winding)?
static bool inside_convex(const double (*p)[2], int n, double x, double y)
{
  int sign = 0;
  for (int i = 0; i < n; i++) {
    const double *a = p[i], *b = p[(i + 1) % n];
    double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    int s = c > 0 ? 1 : c < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

// ---------------------------------------------------------------- ground

// Slate flagstones: a slightly mottled slab, light on its upper and left edges, a dark joint
// along its lower and right edges, so that a floor of them reads as a tiled grid.
IMAGE make_floor(void)
{
  IMAGE im = blank_image(TILE_W, TILE_H, 0);
  for (int y = 0; y < TILE_H; y++)
    for (int x = 0; x < TILE_W; x++) {
      double v = 0.50 + 0.05 * smooth_noise(x / 6.0, y / 5.0, 11) + 0.035 * noise2(x, y, 12);
      if (x == 0 || y == 0) v += 0.16;
      else if (x == 1 || y == 1) v += 0.06;
      if (x == TILE_W - 2 || y == TILE_H - 2) v -= 0.08;
      int c = dither_colour(R_FLOOR, v, x, y);
      if (x == TILE_W - 1 || y == TILE_H - 1) c = ramp_colour(R_FLOOR, 3);
      put_pixel(im, x, y, c);
    }
  return im;
}

// Casts a soft contact shadow onto a copy of the floor: the covered pixels drop some shades.
static void shade_floor(IMAGE &im, double cx, double cy, double rx, double ry, int by)
{
  for (int y = 0; y < im.h; y++)
    for (int x = 0; x < im.w; x++) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      double d = dx * dx + dy * dy;
      if (d < 1) put_pixel(im, x, y, darker(get_pixel(im, x, y), d < 0.45 ? by : by / 2 + (((x + y) & 1) ? 1 : 0)));
    }
}

// ---------------------------------------------------------------- raised blocks

// Value noise whose lattice wraps round every nx by ny cells of cw by ch pixels, so that a picture
// of nx * cw by ny * ch pixels tiles without a seam.
static double tiling_noise(double x, double y, double cw, double ch, int nx, int ny, int seed)
{
  double gx = x / cw, gy = y / ch;
  int x0 = (int)floor(gx), y0 = (int)floor(gy);
  double fx = gx - x0, fy = gy - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) { return noise2(((i % nx) + nx) % nx, ((j % ny) + ny) % ny, seed); };
  double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// A stone block. Its top and its front are rough stone that runs on across the tile's edges, with
// no bevel or groove of its own, so walls side by side and one above another merge into one mass
// of stone; a wall alone still stands up from the floor by its darker front face.
IMAGE make_wall(void)
{
  IMAGE im = blank_image(TILE_W, BLOCK_H, 0);
  for (int y = 0; y < BLOCK_TOP; y++)
    for (int x = 0; x < TILE_W; x++) {
      // Fine grain, like granite: broad patches would repeat from tile to tile and show the grid.
      double v = 0.65 + 0.015 * tiling_noise(x, y, 8, 7, 4, 4, 21) +
                 0.035 * tiling_noise(x, y, 4, 3.5, 8, 8, 25) + 0.06 * noise2(x, y, 22);
      // Pits and flecks in the stone: the odd darker or lighter pixel.
      double f = noise2(x, y, 26);
      if (f > 0.93) v -= 0.1;
      else if (f < -0.95) v += 0.06;
      put_pixel(im, x, y, dither_colour(R_STONE, v, x, y));
    }
  for (int y = BLOCK_TOP; y < BLOCK_H; y++)
    for (int x = 0; x < TILE_W; x++) {
      int fy = y - BLOCK_TOP;
      double v = 0.46 - 0.012 * fy + 0.03 * noise2(x, y, 23) + 0.04 * tiling_noise(x, fy, 4, 3, 8, 4, 24);
      if (fy == 0) v = 0.6 + 0.03 * noise2(x, y, 27);  // the worn front edge of the top
      int c = dither_colour(R_STONE, v, x, y);
      if (y == BLOCK_H - 1) c = ramp_colour(R_STONE, 2);
      put_pixel(im, x, y, c);
    }
  return im;
}

// Shades one brick of a brick pattern: the brick's own tint, lit edges up and left.
static double brick_value(int x, int y, int bx0, int by0, int bx1, int by1, int id, double base)
{
  double v = base + 0.06 * noise2(id, 0, 31) + 0.04 * noise2(x, y, 32);
  if (y == by0 || x == bx0) v += 0.13;
  if (y == by1 || x == bx1) v -= 0.12;
  return v;
}

// A block of small bricks in staggered courses with pale mortar: many joints, where the wall is
// one slab.
IMAGE make_brick(void)
{
  IMAGE im = blank_image(TILE_W, BLOCK_H, 0);
  const int course = 7, brick_w = 11;
  for (int y = 0; y < BLOCK_H; y++)
    for (int x = 0; x < TILE_W; x++) {
      bool top = y < BLOCK_TOP;
      int ly = top ? y : y - BLOCK_TOP;
      int ch = top ? course : 6;
      int row = ly / ch, ry = ly % ch;
      int shift = (row & 1) ? brick_w / 2 + 1 : 0;
      if (!top) shift += 3;
      int lx = x + shift;
      int col = lx / brick_w, rx = lx % brick_w;
      bool mortar = ry == ch - 1 || rx == brick_w - 1;
      if (top && y == 0) mortar = false;
      int c;
      if (mortar) {
        double v = top ? 0.62 + 0.04 * noise2(x, y, 33) : 0.40;
        c = dither_colour(R_STONE, v, x, y);
      } else {
        int id = row * 7 + col + (top ? 0 : 50);
        double base = top ? 0.66 : 0.44;
        c = dither_colour(R_BRICK, brick_value(rx, ry, 0, 0, brick_w - 2, ch - 2, id, base), x, y);
      }
      // The block's own edges: lit top and left, shaded right, dark foot.
      if (top && (y == 0 || x == 0)) c = ramp_colour(mortar ? R_STONE : R_BRICK, 13);
      if (x == TILE_W - 1) c = darker(c, 3);
      if (top && y == BLOCK_TOP - 1) c = darker(c, 2);
      if (!top && y == BLOCK_TOP) c = ramp_colour(R_BRICK, 9);
      if (y == BLOCK_H - 1) c = ramp_colour(R_BRICK, 2);
      put_pixel(im, x, y, c);
    }
  return im;
}

// ---------------------------------------------------------------- flat pieces on the floor

// A raised rail across the tile on a diagonal with a pivot in the middle; the '\' one is wood,
// the '/' one steel, so a flip shows plainly even at a glance.
IMAGE make_deflector(bool down_right)
{
  IMAGE im = make_floor();
  const double h = 4;                       // rail height in pixels
  double ax = 4.5, bx = 27.5;
  double ay = down_right ? 7.5 : 24, by = down_right ? 24 : 7.5;
  double dx = bx - ax, dy = by - ay, len = sqrt(dx * dx + dy * dy);
  double ux = dx / len, uy = dy / len;      // along the rail
  double px = -uy, py = ux;                 // across it
  const double half = 3.0;
  const RAMP mat = R_STEEL;
  // Distance of a ground point from the rail's centre line, capped at the ends (a capsule).
  auto across = [&](double x, double y, double *t_out) {
    double t = (x - ax) * ux + (y - ay) * uy;
    if (t_out) *t_out = t;
    double tc = t < 0 ? 0 : t > len ? len : t;
    double cx = ax + ux * tc, cy = ay + uy * tc;
    double ex = x - cx, ey = y - cy;
    return sqrt(ex * ex + ey * ey);
  };
  // Shadow on the floor, toward the lower right.
  for (int y = 0; y < TILE_H; y++)
    for (int x = 0; x < TILE_W; x++)
      if (across(x + 0.5 - 2, y + 0.5 - 2, nullptr) < half + 0.6)
        put_pixel(im, x, y, darker(get_pixel(im, x, y), 4));
  for (int y = 0; y < TILE_H; y++)
    for (int x = 0; x < TILE_W; x++) {
      double gx = x + 0.5, gy = y + 0.5;
      double t;
      // Top surface: the footprint lifted by h.
      if (across(gx, gy + h, &t) < half) {
        double tc = t < 0 ? 0 : t > len ? len : t;
        double ex = gx - (ax + ux * tc), ey = gy + h - (ay + uy * tc);
        double s = (ex * px + ey * py) / half;  // -1..1 across the rounded top
        double nx = px * s * 0.8, ny = py * s * 0.8, nz = sqrt(1 - 0.64 * s * s);
        double shine;
        double v = sphere_light(nx, ny, nz, 0.25, 24, &shine);
        v = 0.2 + 0.75 * v + 0.35 * shine;
        put_pixel(im, x, y, dither_colour(mat, v, x, y));
        continue;
      }
      // Side: the strip between the lifted top and the ground, facing the viewer.
      for (int k = 0; k < (int)h; k++)
        if (across(gx, gy + k, nullptr) < half) {
          double v = 0.30 - 0.03 * k;
          put_pixel(im, x, y, dither_colour(mat, v, x, y));
          break;
        }
    }
  // The pivot, a brass bolt in the middle of the rail, and dark iron caps on both ends.
  struct BOLT { double x, y, r; RAMP mat; };
  const BOLT bolts[3] = {
    {(ax + bx) / 2, (ay + by) / 2 - h, 2.4, R_GOLD},
    {ax, ay - h, 1.9, R_IRON},
    {bx, by - h, 1.9, R_IRON},
  };
  for (const BOLT &b : bolts)
    for (int y = 0; y < TILE_H; y++)
      for (int x = 0; x < TILE_W; x++) {
        double ex = (x + 0.5 - b.x) / b.r, ey = (y + 0.5 - b.y) / b.r;
        double d = ex * ex + ey * ey;
        if (d >= 1) continue;
        double shine;
        double v = sphere_light(ex, ey, sqrt(1 - d), 0.3, 16, &shine);
        put_pixel(im, x, y, dither_colour(b.mat, 0.25 + 0.6 * v + 0.3 * shine, x, y));
      }
  return im;
}

// A launch pad: a low four-sided pyramid of yellow-painted steel with a flat top. It throws a ball
// coming from any side, so it has no direction of its own: no arrow on any slope, and a round
// target on the top, the same seen from every side.
IMAGE make_ramp(void)
{
  IMAGE im = make_floor();
  const double x0 = 2.5, x1 = 29.5, y0 = 3.5, y1 = 26.5;   // base on the ground
  const double h = 5;
  const double tx0 = 11, tx1 = 21, ty0 = 11 - h, ty1 = 19 - h;  // flat top, lifted by h
  shade_floor(im, 18, 18, 16, 11, 3);
  const double north[4][2] = {{x0, y0}, {x1, y0}, {tx1, ty0}, {tx0, ty0}};
  const double west[4][2] = {{x0, y0}, {tx0, ty0}, {tx0, ty1}, {x0, y1}};
  const double east[4][2] = {{x1, y0}, {x1, y1}, {tx1, ty1}, {tx1, ty0}};
  const double south[4][2] = {{x0, y1}, {tx0, ty1}, {tx1, ty1}, {x1, y1}};
  const double top[4][2] = {{tx0, ty0}, {tx1, ty0}, {tx1, ty1}, {tx0, ty1}};
  // Each face lit by its own slope: rise h over the run from the base to the top.
  auto face = [](double nx, double ny) {
    double nz = 1.0;
    double l = sqrt(nx * nx + ny * ny + nz * nz);
    return 0.18 + 0.95 * lambert(nx / l, ny / l, nz / l);
  };
  const double run_y = (ty0 + h) - y0, run_x = tx0 - x0;
  const double v_north = face(0, -h / run_y), v_south = face(0, h / run_y);
  const double v_west = face(-h / run_x, 0), v_east = face(h / run_x, 0), v_top = face(0, 0);
  for (int y = 0; y < TILE_H; y++)
    for (int x = 0; x < TILE_W; x++) {
      double gx = x + 0.5, gy = y + 0.5;
      double v;
      if (inside_convex(top, 4, gx, gy)) {
        v = v_top;
        if (x == (int)tx0 || y == (int)ty0) v += 0.12;
        // The target: a dark ring round a light centre.
        double rx = (gx - (tx0 + tx1) / 2) / 3.6, ry = (gy - (ty0 + ty1) / 2) / 3.0;
        double r = sqrt(rx * rx + ry * ry);
        if (r < 1.0 && r >= 0.55) {
          put_pixel(im, x, y, ramp_colour(R_IRON, 3));
          continue;
        }
        if (r < 0.3) v += 0.15;
      } else if (inside_convex(south, 4, gx, gy)) {
        v = v_south - 0.01 * (gy - ty1);
      } else if (inside_convex(west, 4, gx, gy)) {
        v = v_west;
      } else if (inside_convex(east, 4, gx, gy)) {
        v = v_east;
      } else if (inside_convex(north, 4, gx, gy)) {
        v = v_north;
      } else {
        continue;
      }
      v += 0.025 * noise2(x, y, 41);
      put_pixel(im, x, y, dither_colour(R_AMBER, v, x, y));
    }
  // Dark edges where the slopes meet the ground, so the pyramid stands off the floor.
  for (int x = (int)x0; x <= (int)x1; x++) put_pixel(im, x, (int)y1, ramp_colour(R_AMBER, 3));
  return im;
}

// A square shaft with a hazard-striped steel collar; inside, the far wall falls away into black.
IMAGE make_pit(void)
{
  IMAGE im = make_floor();
  const int x0 = 2, x1 = 29, y0 = 2, y1 = 25;  // collar, outer edge
  const int t = 3;                             // collar width
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      bool collar = x < x0 + t || x > x1 - t || y < y0 + t || y > y1 - t;
      if (collar) {
        bool stripe = ((x + y) / 3) & 1;
        RAMP mat = stripe ? R_AMBER : R_IRON;
        double v = stripe ? 0.78 : 0.35;
        if (x == x0 || y == y0) v += 0.15;                   // lit outer edge
        if (x == x1 || y == y1) v -= 0.25;
        if (x == x1 - t + 1 || y == y1 - t + 1) v += 0.10;   // lit inner lip, far side of the light
        if (x == x0 + t - 1 || y == y0 + t - 1) v -= 0.20;
        put_pixel(im, x, y, dither_colour(mat, v, x, y));
        continue;
      }
      // Inside: the far (upper) inner wall, lit from above and fading with depth, then black.
      int depth = y - (y0 + t);
      int c = COLOR_BLACK;
      if (depth < 11) {
        double v = 0.50 - 0.05 * depth + 0.03 * noise2(x, y, 51);
        if (x == x0 + t) v *= 0.6;
        if (((x - x0 - t) % 6) == 5) v *= 0.7;   // plank joints going down
        c = v > 0.05 ? dither_colour(R_STONE, v, x, y) : COLOR_BLACK;
        if (v <= 0.12) c = ((x + y) & 1) ? COLOR_BLACK : ramp_colour(R_STONE, 0);
      }
      put_pixel(im, x, y, c);
    }
  // The collar's outer shadow on the floor, down and right.
  for (int y = y0 + 1; y <= y1 + 1; y++) put_pixel(im, x1 + 1, y, darker(get_pixel(im, x1 + 1, y), 4));
  for (int x = x0 + 1; x <= x1 + 1; x++) put_pixel(im, x, y1 + 1, darker(get_pixel(im, x, y1 + 1), 4));
  return im;
}

// The ball's surface: lunes round the axis it rolls about, a wide ivory one, a blue stripe, a
// second ivory one and a red stripe. Seen from above they cross the ball as bands that sweep
// along the roll, always some in view, and no two frames of a turn look alike, so the roll
// reads forwards and backwards.
static RAMP ball_material(double along, double up)
{
  double deg = atan2(up, along) * 180 / M_PI;   // angle round the roll axis; 90 is on top at rest
  if (deg < 0) deg += 360;
  if (deg >= 30 && deg < 150) return R_IVORY;
  if (deg >= 150 && deg < 205) return R_BLUE;
  if (deg >= 205 && deg < 335) return R_IVORY;
  return R_RED;
}

// Colour of a ball pixel, or 0 outside; used by the balls and by the filled hole.
static int ball_pixel(double px, double py, double cx, double cy, double r, bool horizontal, double angle,
                      int x, int y, double dim)
{
  double nx = (px - cx) / r, ny = (py - cy) / r;
  double d = nx * nx + ny * ny;
  if (d >= 1) return 0;
  double nz = sqrt(1 - d);
  // Turn the view normal back into the ball's own frame.
  double c = cos(angle), s = sin(angle);
  double qx = nx, qy = ny, qz = nz;
  if (horizontal) {
    // Rolling right carries the top of the ball (z) toward +x.
    qx = nx * c - nz * s;
    qz = nx * s + nz * c;
  } else {
    // Rolling down carries the top of the ball toward +y.
    qy = ny * c - nz * s;
    qz = ny * s + nz * c;
  }
  RAMP mat = horizontal ? ball_material(qx, qz) : ball_material(qy, qz);
  double shine;
  double v = sphere_light(nx, ny, nz, 0.18, 28, &shine);
  v = 0.10 + 0.80 * v;
  if (mat == R_BLUE || mat == R_RED) v *= 0.92;
  v = v * dim + 0.45 * shine;
  if (d > 0.86) v *= 0.75;                    // a darker rim keeps the outline crisp
  return dither_colour(mat, v, x, y);
}

IMAGE make_ball(bool horizontal, int frame)
{
  IMAGE im = blank_image(BALL_SIZE, BALL_SIZE, 0);
  double angle = frame * 2 * M_PI / 16;  // at rest the band runs across the ball, spot on top
  for (int y = 0; y < BALL_SIZE; y++)
    for (int x = 0; x < BALL_SIZE; x++) {
      int c = ball_pixel(x + 0.5, y + 0.5, 12, 12, 11.6, horizontal, angle, x, y, 1.0);
      if (c) put_pixel(im, x, y, c);
    }
  return im;
}

// A round cup with a brass lip. Empty, the far inside wall shows and then black; filled, a ball
// sits in it up to its middle.
IMAGE make_hole(bool filled)
{
  IMAGE im = make_floor();
  const double cx = 16, cy = 14, rx = 12.5, ry = 10.5;
  const double lip = 2.4;
  // A faint ring worn into the floor round the cup: the target.
  for (int y = 0; y < TILE_H; y++)
    for (int x = 0; x < TILE_W; x++) {
      double gx = x + 0.5, gy = y + 0.5;
      double ex = (gx - cx) / rx, ey = (gy - cy) / ry;
      double d = sqrt(ex * ex + ey * ey);
      if (d >= 1) {
        if (d < 1.12) put_pixel(im, x, y, darker(get_pixel(im, x, y), 3));
        continue;
      }
      double e_in = 1 - lip / rx;
      if (d >= e_in) {
        // The lip: a rounded brass ring; its outer half lit at the upper left, inner half
        // lit at the lower right (it curves down into the cup).
        double a = atan2(ey, ex);
        double toward = -(cos(a) * LX + sin(a) * LY) / sqrt(LX * LX + LY * LY);  // 1 facing the light
        double across = (d - e_in) / (1 - e_in);  // 0 inner edge, 1 outer edge
        double v = 0.55 + 0.35 * toward * (across - 0.5) * 2 + 0.08;
        if (across < 0.25 || across > 0.85) v -= 0.12;
        put_pixel(im, x, y, dither_colour(R_GOLD, v, x, y));
        continue;
      }
      if (filled) {
        // A ball of the board's kind, seen from above, sunk to its middle.
        int c = ball_pixel(gx, gy + 1.2, cx, cy, 9.6, false, 0.5, x, y, 0.85);
        if (!c) c = COLOR_BLACK;
        put_pixel(im, x, y, c);
        continue;
      }
      // Empty: the far inner wall (upper part of the opening) lit, the rest deep dark.
      double inner_ry = ry - lip;
      double top = cy - inner_ry * sqrt(std::max(0.0, 1 - ((gx - cx) / (rx - lip)) * ((gx - cx) / (rx - lip))));
      double depth = gy - top;
      double v = 0.42 - 0.07 * depth;
      int c;
      if (v > 0.10) c = dither_colour(R_FLOOR, v, x, y);
      else c = (depth < 7 && ((x + y) & 1)) ? ramp_colour(R_FLOOR, 0) : COLOR_BLACK;
      put_pixel(im, x, y, c);
    }
  return im;
}

// ---------------------------------------------------------------- sprites

// Light levels (not colours): 255 leaves the ground alone, lower darkens it. A soft ellipse
// under the ball, pushed down and right, away from the light.
IMAGE make_shadow(void)
{
  IMAGE im = blank_image(BALL_SIZE, BALL_SIZE, 255);
  const double cx = 13.4, cy = 17.0, rx = 10.8, ry = 6.4;
  for (int y = 0; y < BALL_SIZE; y++)
    for (int x = 0; x < BALL_SIZE; x++) {
      double ex = (x + 0.5 - cx) / rx, ey = (y + 0.5 - cy) / ry;
      double d = sqrt(ex * ex + ey * ey);
      if (d >= 1) continue;
      double level = 56 + (255 - 56) * smoothstep(0.3, 1.0, d);
      put_pixel(im, x, y, (int)lround(level));
    }
  return im;
}

// A fat gold arrow with a black outline; readable over the ball, the floor and the walls.
IMAGE make_arrow(int direction)
{
  IMAGE im = blank_image(ARROW_W, ARROW_H, 0);
  // The shape pointing right, in a 24 x 11 box; the others are turned from it.
  auto inside_right = [](double x, double y) {
    double cy = 5.5;
    if (x >= 13 && x <= 21) return fabs(y - cy) <= (21 - x) * 0.58 + 0.3;   // head
    if (x >= 3 && x < 13) return fabs(y - cy) <= 2.0;                          // shaft
    return false;
  };
  auto inside_up = [](double x, double y) {
    double cx = 12;
    if (y >= 0.8 && y <= 6.5) return fabs(x - cx) <= (y - 0.8) * 1.15 + 0.3;  // head
    if (y > 6.5 && y <= 10.2) return fabs(x - cx) <= 2.3;                     // shaft
    return false;
  };
  auto inside = [&](int x, int y) {
    double gx = x + 0.5, gy = y + 0.5;
    switch (direction) {
    case 0: return inside_right(ARROW_W - gx, gy);
    case 1: return inside_right(gx, gy);
    case 2: return inside_up(gx, gy);
    default: return inside_up(gx, ARROW_H - gy);
    }
  };
  for (int y = 0; y < ARROW_H; y++)
    for (int x = 0; x < ARROW_W; x++) {
      if (inside(x, y)) {
        // Lit from above: bright along the top, deeper gold below.
        bool edge_up = !inside(x, y - 1) || !inside(x - 1, y);
        double v = 0.92 - 0.045 * y;
        if (edge_up) v = 1.0;
        put_pixel(im, x, y, dither_colour(R_GOLD, v, x, y));
      } else {
        bool near = false;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++)
            if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < ARROW_W && y + dy < ARROW_H &&
                inside(x + dx, y + dy))
              near = true;
        if (near) put_pixel(im, x, y, COLOR_BLACK);
      }
    }
  return im;
}

// A round iron bomb with a brass cap and a lit fuse. Over the cycle the spark flares, the body
// swells a little and glows red.
IMAGE make_bomb(int frame)
{
  IMAGE im = blank_image(BOMB_W, BOMB_H, 0);
  const int floor_dy = 18;                  // the bomb is drawn 18 px above its floor tile
  const double cx = 15.5, cy = 25;
  const double r = 10.2 + 0.55 * frame;
  const double glow = frame * 0.55;         // 0, 0.55, 1.1
  // Contact shadow: the floor under the bomb, darkened, so it sits on the tile.
  IMAGE floor = make_floor();
  shade_floor(floor, 17.5, cy + r - floor_dy - 1.5, r + 1.5, 4.2, 5);
  IMAGE plain = make_floor();
  for (int y = floor_dy; y < BOMB_H; y++)
    for (int x = 0; x < BOMB_W; x++) {
      int c = get_pixel(floor, x, y - floor_dy);
      if (c != get_pixel(plain, x, y - floor_dy)) put_pixel(im, x, y, c);
    }
  for (int y = 0; y < BOMB_H; y++)
    for (int x = 0; x < BOMB_W; x++) {
      double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
      double d = nx * nx + ny * ny;
      if (d >= 1) continue;
      double nz = sqrt(1 - d);
      double shine;
      double v = sphere_light(nx, ny, nz, 0.12, 20, &shine);
      v = 0.08 + 0.62 * v + 0.5 * shine;
      // A red heat glow creeps in from the rim, away from the light: the body stays iron.
      double rim = smoothstep(0.15, 0.9, 1 - nz) * (1 - 0.4 * lambert(nx, ny, nz));
      double g = glow * rim;
      if (d > 0.88) v *= 0.7;
      int c = dither_colour(R_IRON, v, x, y);
      // Where it glows the iron turns a dull red, brighter with the heat; the dither between
      // them is graded, so the glow has no hard edge.
      if (shine < 0.3 && g > 0.2) c = dither_colour(R_RED, 0.5 * v + 0.75 * (g - 0.2), x, y);
      put_pixel(im, x, y, c);
    }
  // Brass cap on top, a short cylinder.
  int cap_y = (int)(cy - r) - 2;
  for (int y = cap_y; y < cap_y + 4; y++)
    for (int x = 12; x <= 19; x++) {
      double v = y == cap_y ? 0.95 : 0.65 - 0.06 * (x - 12);
      if (x == 12) v += 0.1;
      put_pixel(im, x, y, dither_colour(R_GOLD, v, x, y));
    }
  // The fuse: a short curl up and to the right.
  double ex = 0, ey = 0;
  for (int i = 0; i <= 12; i++) {
    double t = i / 12.0;
    ex = 16 + 7 * t;
    ey = cap_y - 1 - 6 * sin(t * M_PI * 0.6);
    put_pixel(im, (int)ex, (int)ey, ramp_colour(R_WOOD, 9));
    put_pixel(im, (int)ex, (int)ey + 1, ramp_colour(R_WOOD, 5));
  }
  // The spark at the end of the fuse: a star that grows with the frame.
  int sx = (int)ex + 1, sy = (int)ey - 1;
  int rays = 1 + frame;
  put_pixel(im, sx, sy, COLOR_WHITE);
  for (int k = 1; k <= rays; k++) {
    int c = ramp_colour(R_FIRE, 15 - 3 * k);
    put_pixel(im, sx + k, sy, c); put_pixel(im, sx - k, sy, c);
    put_pixel(im, sx, sy + k, c); put_pixel(im, sx, sy - k, c);
    if (k < rays) {
      put_pixel(im, sx + k, sy + k, c); put_pixel(im, sx - k, sy - k, c);
      put_pixel(im, sx + k, sy - k, c); put_pixel(im, sx - k, sy + k, c);
    }
  }
  return im;
}

// Fire and smoke: a white flash grows into a fireball, darkens into smoke and thins away.
IMAGE make_explosion(int frame)
{
  IMAGE im = blank_image(EXPLOSION_W, EXPLOSION_H, 0);
  struct STAGE { double radius, heat, smoke, density, rise; };
  static constexpr STAGE stages[6] = {
    {6.5, 1.00, 0.00, 1.00, 0},
    {10.5, 0.95, 0.00, 1.00, 1},
    {14.0, 0.80, 0.10, 1.00, 2},
    {15.0, 0.55, 0.45, 1.00, 4},
    {14.0, 0.25, 0.85, 0.70, 6},
    {13.0, 0.05, 1.00, 0.35, 8},
  };
  const STAGE &s = stages[frame];
  const double cx = 16, cy = 23 - s.rise;
  for (int y = 0; y < EXPLOSION_H; y++)
    for (int x = 0; x < EXPLOSION_W; x++) {
      double gx = x + 0.5, gy = y + 0.5;
      double dx = gx - cx, dy = (gy - cy) * 1.08;
      double d = sqrt(dx * dx + dy * dy) / s.radius;
      d += 0.28 * smooth_noise(gx / 3.5, gy / 3.5, 60 + frame) + 0.10 * noise2(x, y, 70 + frame);
      // The cloud rounds off well inside the picture: in a chain, neighbouring clouds then
      // overlap as round puffs instead of meeting in the straight edges of their cells.
      double reach = sqrt(dx * dx + dy * dy);
      if (reach > 10) d += (reach - 10) * (reach - 10) * 0.02;
      if (d >= 1) continue;
      // Sparse, dithered pixels when the cloud thins.
      double thin = 0.5 + 0.5 * (0.6 * smooth_noise(gx / 2.0, gy / 2.0, 90 + frame) + 0.4 * noise2(x, y, 95 + frame));
      if (s.density < 1 && thin >= s.density) continue;
      double heat = s.heat * (1.15 - d) + 0.15 * smooth_noise(gx / 2.5, gy / 2.5, 80 + frame);
      double smoke = s.smoke * (0.4 + 0.6 * d);
      int c;
      if (heat > smoke * 0.55) c = dither_colour(R_FIRE, clamp01(0.25 + heat), x, y);
      else {
        double v = 0.22 + 0.25 * (1 - d) - 0.12 * (gy - cy) / s.radius;
        c = dither_colour(R_GREY, clamp01(v), x, y);
        if (heat > 0.08 && noise2(x, y, 99 + frame) > 0.72) c = ramp_colour(R_FIRE, 8 + (int)(heat * 8));  // embers
      }
      put_pixel(im, x, y, c);
    }
  return im;
}
