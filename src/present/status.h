// The frame: the board with the status bar under it (palette and stock, buttons, the run's state,
// the credits) and the pointer, drawn on a surface of the drawing layer.
#ifndef STATUS_H
#define STATUS_H

struct PLAY_STATE;
struct SURFACE;

// The board and the status bar, as the game shows them but without the pointer: the picture of
// the tools. Changes nothing in the play state but the order of the run's airborne balls.
void draw_frame(SURFACE *s, PLAY_STATE *ps);
// The whole picture of a frame: the above with the pointer (and the tile it would place) where
// the last tick read it.
void draw_frame_and_pointer(SURFACE *s, PLAY_STATE *ps);

#endif
