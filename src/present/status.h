// The frame: the board with the status bar under it (palette and stock, buttons, the run's state,
// the credits) and the pointer, drawn into the buffer and shown on the screen.
#ifndef STATUS_H
#define STATUS_H

struct PLAY_STATE;

// The board and the status bar into the buffer, as the game shows them but without the pointer:
// the picture of the tools.
void draw_the_frame(PLAY_STATE *ps);
// The whole frame: the above with the pointer (and the tile it would place), put on the screen.
void draw_the_game(PLAY_STATE *ps);

#endif
