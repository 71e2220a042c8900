// The running board: cell codes, the GAME record and its balls in the air.
#ifndef GAME_H
#define GAME_H

constexpr int BOARD_W = 20;
constexpr int BOARD_H = 15;
constexpr int BOARD_CELLS = BOARD_W * BOARD_H;

enum {
  CELL_EMPTY = 0,
  CELL_WALL = 1,
  CELL_BRICK = 2,
  CELL_DEFLECT_UP_RIGHT = 3,    // '/'
  CELL_DEFLECT_DOWN_RIGHT = 4,  // '\'
  CELL_BOMB = 5,
  CELL_RAMP = 6,
  CELL_PIT = 7,
  CELL_HOLE = 8,
  CELL_BALL_LEFT = 9,
  CELL_BALL_RIGHT = 10,
  CELL_BALL_UP = 11,
  CELL_BALL_DOWN = 12,
  CELL_BALL_LEFT_HELD = 13,
  CELL_BALL_RIGHT_HELD = 14,
  CELL_BALL_UP_HELD = 15,
  CELL_BALL_DOWN_HELD = 16,
  CELL_HOLE_FILLED = 17,
  CELL_EXPLOSION = 18,          // + phase 0..3
  CELL_DETONATING = 22,         // + phase 0..3
  CELL_CODES = 26
};

constexpr int TILE_KINDS = 13;  // codes 0..12 are also the tile kinds of the stock; 0 is the eraser

struct FLYING_BALL {
  FLYING_BALL *next;
  unsigned char x, y;           // the cell the ball travels from during this cycle
  unsigned char air_time;       // 1 until its first move, then 0 until it lands
  unsigned char direction;      // 9..12, or 13..16 while held
};

struct GAME {
  unsigned char top[BOARD_CELLS];
  unsigned char under[BOARD_CELLS];
  FLYING_BALL *flying;
  unsigned char phase;          // tick within the 16-tick cycle
  int n_balls;
  int n_holes;
};

// A ball as a tile: one that a level or the editor puts down, ready to roll (held balls are not).
inline bool is_ball_tile(int code)
{
  return code >= CELL_BALL_LEFT && code <= CELL_BALL_DOWN;
}

GAME *create_game(const unsigned char *grid);
// The same board in a record of its own, balls in the air included; NULL when out of memory.
GAME *copy_game(const GAME *game);
void destroy_game(GAME *game);

enum GAME_OUTCOME {
  GAME_GOING,
  GAME_SOLVED,  // no hole left; tested first: a last ball into the last hole solves
  GAME_FAILED   // holes left and no ball
};

// How the board stands after a tick: the one rule of when a run is over.
GAME_OUTCOME game_outcome(const GAME *game);

#endif
