// Play control (placeholder).
#include "play.h"

void set_input_hooks(const INPUT_HOOKS *) {}
void init_level(PLAY_STATE *) {}
void set_current_tile(PLAY_STATE *ps, int tile) { ps->current_tile = tile; }
void reduce_tile_count(PLAY_STATE *) {}
// Used as the time loop's update, the non-zero result ends the loop at its first logic step.
int update_the_game(PLAY_STATE *) { return 1; }
EDIT_RESULT edit_cell(PLAY_STATE *, int, int) { return EDIT_NO_TILE; }
