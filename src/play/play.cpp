// Play control: the play state, the tile stock and selection, clicks, runs and level progression.
#include "play.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "datids.h"
#include "layout.h"
#include "propag.h"
#include "sound.h"
#include "timeloop.h"

static INPUT_HOOKS input_hooks;

void set_input_hooks(const INPUT_HOOKS *hooks)
{
  input_hooks = hooks ? *hooks : INPUT_HOOKS{};
}

void init_play_state(PLAY_STATE *ps, LEVEL *first, int n_levels)
{
  ps->level = first;
  ps->n_levels = n_levels;
  ps->level_number = 1;
  ps->max_level = 1;
  ps->game = nullptr;
  ps->flags = 0;
  ps->prev_mouse_b = -1;  // every button counts as already down: a button held at the start is no click
  ps->credits_scroll = 0;
  ps->pointer_x = 0;
  ps->pointer_y = 0;
  init_level(ps);
}

void init_level(PLAY_STATE *ps)
{
  if (ps->game) {
    destroy_game(ps->game);
    ps->game = nullptr;
  }
  if (ps->flags & PLAY_FAST) timeloop_speed(SPEED_NORMAL);
  ps->flags &= ~(PLAY_SOLVED | PLAY_FAILED | PLAY_CREDITS | PLAY_FAST);

  memcpy(ps->grid, ps->level->grid, BOARD_CELLS);
  memcpy(ps->tile_count, ps->level->tile_count, sizeof ps->tile_count);

  ps->ball_and_hole_count = 0;
  for (int i = 0; i < BOARD_CELLS; i++)
    if (ps->grid[i] > CELL_PIT) ps->ball_and_hole_count++;

  // Entering a level picks the lowest kind in stock, without a tone.
  ps->current_tile = -1;
  for (int t = 0; t < TILE_KINDS; t++) {
    if (ps->tile_count[t] != 0) {
      ps->current_tile = t;
      break;
    }
  }
}

void set_current_tile(PLAY_STATE *ps, int tile)
{
  ps->current_tile = tile;
  // One semitone per kind: the 13 kinds span an octave, each quieter and further right.
  double r = pow(2.0, tile * (1.0 / 12));
  play_tone(DAT_SND_TONE, (int)(22050 * r), (int)(VOLUME_TONE / r), 16 * tile + 8, 300);
}

void reduce_tile_count(PLAY_STATE *ps)
{
  int t = ps->current_tile;
  int *count = &ps->tile_count[t];
  // A negative stock never runs out; the lowest one stays where it is rather than wrap to the top.
  if (*count != INT_MIN) --*count;
  if (*count != 0) return;
  for (int i = 1; i < TILE_KINDS; i++) {
    int next = (t + i) % TILE_KINDS;
    if (ps->tile_count[next] != 0) {
      set_current_tile(ps, next);
      return;
    }
  }
  ps->current_tile = -1;
}

EDIT_RESULT edit_allowed(const PLAY_STATE *ps, int cx, int cy)
{
  int t = ps->current_tile;
  if (t < 0 || t >= TILE_KINDS) return EDIT_NO_TILE;
  // The editor's selection always has stock; a caller that sets current_tile itself may not.
  if (ps->tile_count[t] == 0) return EDIT_NO_STOCK;
  if (cx < 1 || cx > BOARD_W - 2 || cy < 1 || cy > BOARD_H - 2) return EDIT_BORDER;
  unsigned char cell = ps->grid[cx + BOARD_W * cy];
  if (t != CELL_EMPTY) return cell == CELL_EMPTY ? EDIT_DONE : EDIT_OCCUPIED;
  // A hole stays once it is on the board, whoever put it there.
  return cell == CELL_EMPTY || cell == CELL_HOLE ? EDIT_NOTHING_TO_ERASE : EDIT_DONE;
}

EDIT_RESULT edit_cell(PLAY_STATE *ps, int cx, int cy)
{
  EDIT_RESULT allowed = edit_allowed(ps, cx, cy);
  if (allowed != EDIT_DONE) return allowed;
  int t = ps->current_tile;
  unsigned char *cell = &ps->grid[cx + BOARD_W * cy];
  if (t != CELL_EMPTY) {
    *cell = (unsigned char)t;
    if (t > CELL_PIT) ps->ball_and_hole_count++;
  } else {
    if (*cell > CELL_PIT) ps->ball_and_hole_count--;
    *cell = CELL_EMPTY;
  }
  reduce_tile_count(ps);
  return EDIT_DONE;
}

// The interface click, panned by the pointer's x.
static void play_click(int mouse_x)
{
  play_sound(DAT_SND_CLICK, VOLUME_CLICK, 256 * mouse_x / SCREEN_WIDTH);
}

static void start_game(PLAY_STATE *ps)
{
  play_sound(DAT_SND_START, VOLUME_START, 128);
  ps->game = create_game(ps->grid);
}

static void go_to_level(PLAY_STATE *ps, LEVEL *level, int number, int mouse_x)
{
  ps->level = level;
  ps->level_number = number;
  init_level(ps);
  play_click(mouse_x);
}

static void next_level(PLAY_STATE *ps, int mouse_x)
{
  if (ps->level_number < ps->max_level && ps->level->next)
    go_to_level(ps, ps->level->next, ps->level_number + 1, mouse_x);
}

// A click on the board or the palette while a board exists.
static void continue_run(PLAY_STATE *ps, int mouse_x)
{
  if (ps->flags & PLAY_SOLVED) {
    next_level(ps, mouse_x);
  } else if (ps->flags & PLAY_FAILED) {
    init_level(ps);
    play_click(mouse_x);
  }
}

// The action of a newly pressed button at (x, y); returns 1 for the quit button.
static int dispatch_click(PLAY_STATE *ps, int x, int y)
{
  const bool editing = !ps->game;
  const bool ended_solved = !editing && (ps->flags & PLAY_SOLVED);
  const HIT hit = hit_test(x, y, ended_solved);

  switch (hit.kind) {
  case HIT_NOTHING:
  case HIT_LEVEL_NUMBER:
    break;
  case HIT_BOARD:
    if (!editing) {
      continue_run(ps, x);
    } else if (edit_cell(ps, hit.x, hit.y) == EDIT_DONE) {
      play_click(x);
    }
    break;
  case HIT_PALETTE:
    if (!editing) {
      continue_run(ps, x);
    } else if (ps->tile_count[hit.x] != 0) {
      set_current_tile(ps, hit.x);
    }
    break;
  case HIT_RUN:
    if (editing) {
      if (ps->ball_and_hole_count != 0) start_game(ps);
    } else {
      ps->flags ^= PLAY_FAST;
      timeloop_speed((ps->flags & PLAY_FAST) ? SPEED_FAST : SPEED_NORMAL);
      play_click(x);
    }
    break;
  case HIT_REPLAY:  // the solved run again, from the edited grid
    destroy_game(ps->game);
    start_game(ps);
    // With no board built the player is back to editing; drop the old outcome so that the next
    // run is judged again. The speed stays as it is, and with it PLAY_FAST.
    if (!ps->game) ps->flags &= ~(PLAY_SOLVED | PLAY_FAILED | PLAY_CREDITS);
    break;
  case HIT_RESET:  // reset, stop, or back to editing
    init_level(ps);
    play_click(x);
    break;
  case HIT_PREV:
    if (ps->level->prev) go_to_level(ps, ps->level->prev, ps->level_number - 1, x);
    break;
  case HIT_NEXT:
    next_level(ps, x);
    break;
  case HIT_QUIT:
    play_click(x);
    return 1;
  }
  return 0;
}

int update_the_game(PLAY_STATE *ps)
{
  int mouse_x = 0, mouse_y = 0, mouse_b = 0;
  if (input_hooks.mouse) input_hooks.mouse(&mouse_x, &mouse_y, &mouse_b);
  ps->pointer_x = mouse_x;
  ps->pointer_y = mouse_y;

  if (ps->game) {
    propagate_game(ps->game);
    if (!(ps->flags & PLAY_SOLVED)) {
      GAME_OUTCOME outcome = game_outcome(ps->game);
      if (outcome == GAME_SOLVED) {
        play_sound(DAT_SND_SOLVED, VOLUME_SOLVED, 128);
        ps->flags |= PLAY_SOLVED;
        if (ps->level_number < ps->n_levels) {
          if (ps->level_number >= ps->max_level) ps->max_level++;
        } else {
          ps->flags |= PLAY_CREDITS;
          ps->credits_scroll = 0;
        }
      } else if (outcome == GAME_FAILED && !(ps->flags & PLAY_FAILED)) {
        play_sound(DAT_SND_FAILED, VOLUME_FAILED, 128);
        ps->flags |= PLAY_FAILED;
      }
    } else if (ps->flags & PLAY_CREDITS) {
      ps->credits_scroll = (ps->credits_scroll + 1) % CREDITS_PERIOD;
    }
  }

  if (mouse_b & ~ps->prev_mouse_b) {
    if (dispatch_click(ps, mouse_x, mouse_y)) return 1;
  }
  ps->prev_mouse_b = mouse_b;

  if (input_hooks.keypressed && input_hooks.readkey) {
    while (input_hooks.keypressed()) {
      int key = input_hooks.readkey();
      if (((key >> 8) & 0xff) == KEY_SCANCODE_ESC) return 1;
    }
  }
  return 0;
}
