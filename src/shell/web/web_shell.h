// The browser shell's calls from the page (page.js), all of them C functions exported from the
// wasm. The page fetches the data files into the virtual file system and calls these; it never
// reaches into the game otherwise.
#ifndef WEB_SHELL_H
#define WEB_SHELL_H

extern "C" {
// Loads the data file and the raster data from these paths (once; later calls just answer).
// False with the message for the player in web_message().
bool web_open(const char *dat_path, const char *raster_path);
// Starts the game on the levels of a level file; name is what the player knows it by. The number
// of levels, or 0 with the game's message in web_message() (the game already running goes on).
int web_start_file(const char *path, const char *name);
// Starts the game on the one level of a link's code; 0 with the reason in web_message().
int web_start_code(const char *code);
// The message of the last call that failed.
const char *web_message(void);
// One animation frame at the page's clock (milliseconds): the ticks that are due run, and a
// frame is drawn after them. 0: nothing new to show; 1: a new frame in web_rgba(); 2: the game has
// ended (Esc or the quit button); the page shows so and may start again.
int web_frame(double now_ms);
// The page shown or hidden: hidden, the game's clock stops; shown again, it goes on from where it
// stopped.
void web_visible(int visible, double now_ms);
// The page's first pointer press or key: the sound may start now (browsers allow it only then).
void web_gesture(void);
// The pointer in screen pixels, a button (1 left, 2 right, 4 middle) pressed or released, a key.
void web_mouse_move(int x, int y);
void web_mouse_button(int button_bit, int down);
void web_key(int scancode, int character);
// The last frame: 640 x 480 RGBA for the canvas, and the palette indices it was made from.
unsigned char *web_rgba(void);
unsigned char *web_pixels(void);
// The rows of web_rgba() that the last frame changed: first << 16 | last, -1 when none did.
int web_changed_rows(void);
// What the page shows beside the canvas and what tests read: ticks run, fast mode, the level.
int web_logic_time(void);
int web_fast(void);
int web_level_number(void);
// The level being played as a link's code, for the page's "Link to this level".
const char *web_level_code(void);
}

#endif
