// The frame: the board with the status bar under it (palette and stock, buttons, the run's state,
// the credits) and the pointer, drawn into the buffer and shown on the screen.
#ifndef STATUS_H
#define STATUS_H

struct PLAY_STATE;

void draw_the_game(PLAY_STATE *ps);

#endif
