// The play state: level, edited grid, tile stock and selection; the rules of play that are not board physics.
#ifndef PLAY_H
#define PLAY_H

#include "game.h"
#include "levels.h"

enum {
  PLAY_SOLVED = 1,
  PLAY_FAILED = 2,
  PLAY_CREDITS = 4,
  PLAY_FAST = 8
};

constexpr int CREDITS_PERIOD = 3584;  // credits_scroll runs 0..3583

struct PLAY_STATE {
  LEVEL *level;
  int n_levels;
  int level_number;
  int max_level;
  GAME *game;
  int flags;
  unsigned char grid[BOARD_CELLS];
  int ball_and_hole_count;
  int tile_count[TILE_KINDS];
  int current_tile;
  int prev_mouse_b;
  int credits_scroll;
  // The pointer where the last tick read it: the frame draws the pointer there, so that what is
  // shown and what a click hits come from one reading of the input.
  int pointer_x, pointer_y;
};

// What the logic tick reads of the player; the game plugs in Allegro's mouse and key buffer,
// tests and replays a scripted input.
struct INPUT_HOOKS {
  void (*mouse)(int *x, int *y, int *b);
  int (*keypressed)(void);
  int (*readkey)(void);   // scancode in bits 8..15, as Allegro's readkey
};
void set_input_hooks(const INPUT_HOOKS *hooks);

constexpr int KEY_SCANCODE_ESC = 59;

// Fills the play state for level 1 as the game starts it (no run, level 1 unlocked, a button
// already held is not a click, the pointer at the top-left corner until a tick reads it), then
// enters the level.
void init_play_state(PLAY_STATE *ps, LEVEL *first, int n_levels);

void init_level(PLAY_STATE *ps);
void set_current_tile(PLAY_STATE *ps, int tile);
void reduce_tile_count(PLAY_STATE *ps);
int update_the_game(PLAY_STATE *ps);

// Placing and erasing at board cell (cx, cy) with the current tile, as a click of the editor does,
// stock and selection included but without the click sound. The editor and orvane-levels share it.
enum EDIT_RESULT {
  EDIT_DONE = 0,
  EDIT_NO_TILE,          // no tile selected
  EDIT_BORDER,           // not an interior cell
  EDIT_OCCUPIED,         // placing on a cell that is not empty
  EDIT_NOTHING_TO_ERASE, // erasing an empty cell or a hole
  EDIT_NO_STOCK          // the selected kind has no stock left (only a caller that sets current_tile)
};
EDIT_RESULT edit_cell(PLAY_STATE *ps, int cx, int cy);
// What edit_cell would answer, without changing anything.
EDIT_RESULT edit_allowed(const PLAY_STATE *ps, int cx, int cy);

#endif
