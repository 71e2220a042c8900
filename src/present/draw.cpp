// The board renderer: ground, balls with their shadows, jumps, explosions and arrows, back to front.
#include "draw.h"
#include "datids.h"
#include "layout.h"

// Bomb frames: a slow swell and back, 37 37 37 37 37 38 38 38 39 ... 38.
static constexpr int bomb_datid[16] = {
  DAT_BOMB, DAT_BOMB, DAT_BOMB, DAT_BOMB, DAT_BOMB,
  DAT_BOMB + 1, DAT_BOMB + 1, DAT_BOMB + 1,
  DAT_BOMB + 2, DAT_BOMB + 2, DAT_BOMB + 2, DAT_BOMB + 2, DAT_BOMB + 2,
  DAT_BOMB + 1, DAT_BOMB + 1, DAT_BOMB + 1
};

static constexpr int explosion_datid[16] = {
  DAT_EXPLOSION, DAT_EXPLOSION, DAT_EXPLOSION + 1, DAT_EXPLOSION + 1,
  DAT_EXPLOSION + 2, DAT_EXPLOSION + 2, DAT_EXPLOSION + 2,
  DAT_EXPLOSION + 3, DAT_EXPLOSION + 3, DAT_EXPLOSION + 3,
  DAT_EXPLOSION + 4, DAT_EXPLOSION + 4, DAT_EXPLOSION + 4,
  DAT_EXPLOSION + 5, DAT_EXPLOSION + 5, DAT_EXPLOSION + 5
};

static constexpr int arrow_y_offset[16] = {
  -4, -4, -4, -4, -4, -3, -3, -3, -2, -2, -2, -2, -2, -3, -3, -3
};

// Position in a 16-step animation. Done in unsigned arithmetic so that a clock counting down
// (rolling left or up) wraps 0, 15, 14, ... without signed overflow.
static int step16(int n)
{
  return static_cast<int>(static_cast<unsigned>(n) & 15u);
}

// Sprites at half brightness for an exhausted kind and the pointer's tile.
void draw_sprite_helper(SURFACE *s, bool dimmed, int id, int x, int y)
{
  if (dimmed)
    s->calls->lit_sprite(s, &s->pictures[id], x, y, DIMMED_LEVEL);
  else
    s->calls->sprite(s, &s->pictures[id], x, y);
}

// The ground of most of the board's 300 cells: a picture without transparent pixels is copied,
// which draws the same pixels as a sprite at a fraction of the cost.
static void draw_ground(SURFACE *s, bool dimmed, int id, int x, int y)
{
  if (!dimmed && s->pictures[id].opaque)
    s->calls->blit(s, &s->pictures[id], x, y);
  else
    draw_sprite_helper(s, dimmed, id, x, y);
}

void draw_tile(SURFACE *s, bool dimmed, unsigned char code, int column, int row, int x, int y, int time)
{
  switch (code) {
  case CELL_WALL:
    draw_ground(s, dimmed, DAT_WALL, x, y);
    break;
  case CELL_BRICK:
    draw_ground(s, dimmed, DAT_BRICK, x, y);
    break;
  case CELL_DEFLECT_UP_RIGHT:
    draw_ground(s, dimmed, DAT_DEFLECT_UP_RIGHT, x, y + TILE_RISE);
    break;
  case CELL_DEFLECT_DOWN_RIGHT:
    draw_ground(s, dimmed, DAT_DEFLECT_DOWN_RIGHT, x, y + TILE_RISE);
    break;
  case CELL_BOMB:
    draw_ground(s, dimmed, DAT_FLOOR, x, y + TILE_RISE);
    draw_sprite_helper(s, dimmed, bomb_datid[step16((time >> 2) - column - row)], x, y - 6);
    break;
  case CELL_RAMP:
    draw_ground(s, dimmed, DAT_RAMP, x, y + TILE_RISE);
    break;
  case CELL_PIT:
    draw_ground(s, dimmed, DAT_PIT, x, y + TILE_RISE);
    break;
  case CELL_HOLE:
    draw_ground(s, dimmed, DAT_HOLE, x, y + TILE_RISE);
    break;
  case CELL_HOLE_FILLED:
    draw_ground(s, dimmed, DAT_HOLE_FILLED, x, y + TILE_RISE);
    break;
  default:
    draw_ground(s, dimmed, DAT_FLOOR, x, y + TILE_RISE);
    break;
  }
}

void draw_ball_or_explosion(SURFACE *s, bool dimmed, int flags, unsigned char code, int column, int row,
                            int x, int y, int phase, int clock, int lift)
{
  int frame, dx = 0, dy = 0;
  switch (code) {
  case CELL_BALL_LEFT:
    if (!(flags & DRAW_BALL_SIDEWAYS)) return;
    frame = DAT_BALL_HORIZONTAL + step16(0 - clock);
    dx = -(CELL_W * phase >> 4);
    break;
  case CELL_BALL_RIGHT:
    if (!(flags & DRAW_BALL_SIDEWAYS)) return;
    frame = DAT_BALL_HORIZONTAL + step16(clock);
    dx = CELL_W * phase >> 4;
    break;
  case CELL_BALL_UP:
    if (!(flags & DRAW_BALL_UP)) return;
    frame = DAT_BALL_VERTICAL + step16(0 - clock);
    dy = (8 - CELL_H * phase) >> 4;
    break;
  case CELL_BALL_DOWN:
    if (!(flags & DRAW_BALL_DOWN)) return;
    frame = DAT_BALL_VERTICAL + step16(clock);
    dy = (CELL_H * phase + 8) >> 4;
    break;
  case CELL_BALL_LEFT_HELD:
  case CELL_BALL_RIGHT_HELD:
  case CELL_BALL_UP_HELD:
  case CELL_BALL_DOWN_HELD:
    if (!(flags & DRAW_BALL_SIDEWAYS)) return;
    frame = DAT_BALL_VERTICAL;
    break;
  default:
    if (code >= CELL_EXPLOSION && code < CELL_CODES) {
      if (!(flags & DRAW_EXPLOSIONS)) return;
      int n = (code - CELL_EXPLOSION) & 3;  // explosions and detonating bombs animate alike
      draw_sprite_helper(s, dimmed, explosion_datid[step16(clock - 4 * n)], x, y + 2);
    }
    return;
  }

  int bx = x + dx + 4;
  // The shadow darkens what is under it whether or not the ball is dimmed.
  s->calls->trans_sprite(s, &s->pictures[DAT_SHADOW], bx, y + dy + 15);

  draw_sprite_helper(s, dimmed, frame, bx, y + dy + lift + 8);

  if (flags & DRAW_ARROWS) {
    int arrow = DAT_ARROW_LEFT + ((code - CELL_BALL_LEFT) & 3);
    int bob = arrow_y_offset[step16((clock >> 1) - column - row)];
    draw_sprite_helper(s, dimmed, arrow, bx, y + dy + lift + bob);
  }
}

static bool is_occupant(unsigned char code)
{
  return (code >= CELL_BALL_LEFT && code <= CELL_BALL_DOWN_HELD) ||
         (code >= CELL_EXPLOSION && code < CELL_CODES);
}

// Rise over the first cycle of a jump, fall over the second: (t^2 - 32t) >> 3 for t = 0..31.
static int jump_lift(const FLYING_BALL *ball, int phase)
{
  if (ball->air_time != 0) return (phase * phase - 32 * phase) >> 3;
  return (phase * phase - 256) >> 3;
}

void draw_level(SURFACE *s, GAME *game, const unsigned char *grid, int time)
{
  int phase = 0, clock = time, arrows = DRAW_ARROWS;
  FLYING_BALL *cursor = nullptr;
  if (game) {
    phase = game->phase;
    clock = phase;
    arrows = 0;
    game->flying = ball_mergesort(game->flying);
    cursor = game->flying;
  }

  for (int r = 0; r < BOARD_H; r++) {
    int y = cell_y(r) - TILE_RISE;
    const unsigned char *row = grid + BOARD_W * r;

    for (int c = 0; c < BOARD_W; c++) {
      unsigned char code = row[c];
      if (is_occupant(code)) code = game ? game->under[BOARD_W * r + c] : static_cast<unsigned char>(CELL_EMPTY);
      draw_tile(s, false, code, c, r, cell_x(c), y, time);
    }

    // Balls on their way down from the row behind stand in front of this row's ground.
    if (phase != 0 && r >= 1) {
      for (int c = 0; c < BOARD_W; c++)
        draw_ball_or_explosion(s, false, arrows | DRAW_BALL_DOWN, grid[BOARD_W * (r - 1) + c], c, r - 1,
                               cell_x(c), y - CELL_H, phase, clock, 0);
    }

    for (int c = 0; c < BOARD_W; c++)
      draw_ball_or_explosion(s, false, arrows | DRAW_BALL_UP, row[c], c, r, cell_x(c), y, phase, clock, 0);

    int rest = arrows | DRAW_EXPLOSIONS | DRAW_BALL_SIDEWAYS | (phase == 0 ? DRAW_BALL_DOWN : 0);
    for (int c = 0; c < BOARD_W; c++)
      draw_ball_or_explosion(s, false, rest, row[c], c, r, cell_x(c), y, phase, clock, 0);

    while (cursor) {
      if (r != BOARD_H - 1) {
        int key = cursor->y + (cursor->direction == CELL_BALL_DOWN ? 1 : 0);
        if (key > r) break;
      }
      draw_ball_or_explosion(s, false, DRAW_BALL_SIDEWAYS | DRAW_BALL_UP | DRAW_BALL_DOWN,
                             cursor->direction, cursor->x, cursor->y, cell_x(cursor->x),
                             cell_y(cursor->y) - TILE_RISE, phase, phase, jump_lift(cursor, phase));
      cursor = cursor->next;
    }
  }

  s->calls->rect_fill(s, STATUS_BAR.x, STATUS_BAR.y, STATUS_BAR.x + STATUS_BAR.w - 1, STATUS_BAR.y + STATUS_BAR.h - 1,
           COLOR_BACKGROUND);
}

static int sort_key(const FLYING_BALL *ball)
{
  int key = 2 * ball->y;
  if (ball->direction == CELL_BALL_DOWN) key += 2;
  if (ball->direction == CELL_BALL_UP) key -= 1;
  return key;
}

FLYING_BALL *ball_mergesort(FLYING_BALL *list)
{
  if (!list || !list->next) return list;

  // The first half keeps floor(n / 2) nodes.
  FLYING_BALL *slow = list, *fast = list->next->next;
  while (fast && fast->next) {
    slow = slow->next;
    fast = fast->next->next;
  }
  FLYING_BALL *second = slow->next;
  slow->next = nullptr;

  FLYING_BALL *a = ball_mergesort(list);
  FLYING_BALL *b = ball_mergesort(second);

  // Ties go to the second half, so equal keys come out reversed.
  FLYING_BALL *head = nullptr, **tail = &head;
  while (a && b) {
    if (sort_key(a) < sort_key(b)) {
      *tail = a;
      a = a->next;
    } else {
      *tail = b;
      b = b->next;
    }
    tail = &(*tail)->next;
  }
  *tail = a ? a : b;
  return head;
}
