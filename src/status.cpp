// The frame: status bar, pointer and credits (placeholder).
#include "draw.h"

DATAFILE *dat;
COLOR_MAP light_table;
BITMAP *buffer;

void draw_tile_and_sprite(int, int, int) {}
void draw_the_game(PLAY_STATE *) {}
