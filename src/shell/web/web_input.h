// The page's mouse and keys as the logic tick reads them: events arrive between ticks, in any
// number, and each tick takes one consistent reading, as the desktop library's mouse state gives.
#ifndef WEB_INPUT_H
#define WEB_INPUT_H

// Buttons as the game counts them: 1 left, 2 right, 4 middle.
void web_input_move(int x, int y);
void web_input_button(int button_bit, bool down);
// A key as the desktop library's key buffer holds it: the scancode in bits 8..15, the character
// below. The buffer keeps the oldest keys when it is full.
void web_input_key(int scancode, int character);
// Everything released and forgotten, the pointer at the top-left corner: a new game.
void web_input_reset(void);

// The reading of one tick: the pointer, and the buttons held now or pressed since the last
// reading. A press that was released before the tick still counts as down for that tick, so that
// a click shorter than a tick is not lost; a button released and pressed again between two
// readings reads as up for one tick and down the next, so that the second click is a click too.
void web_input_read_mouse(int *x, int *y, int *b);
int web_input_keypressed(void);
int web_input_readkey(void);

#endif
