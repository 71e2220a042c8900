// The latch between the page's events and the logic tick's readings.
#include "web_input.h"

#include "layout.h"

static int pointer_x, pointer_y;
static int held;              // buttons down now
static int pressed;           // buttons pressed since the last reading
static int released;          // buttons released since the last reading
static int last_read;         // what the last reading gave the game

constexpr int KEY_BUFFER_SIZE = 64;
static int keys[KEY_BUFFER_SIZE];
static int key_head, key_count;

void web_input_reset(void)
{
  pointer_x = pointer_y = 0;
  held = pressed = released = last_read = 0;
  key_head = key_count = 0;
}

// The desktop library keeps its mouse on the screen; so does the page's mapping, but a position
// from outside the canvas must not reach the hit test as one off the screen.
void web_input_move(int x, int y)
{
  pointer_x = x < 0 ? 0 : x >= SCREEN_WIDTH ? SCREEN_WIDTH - 1 : x;
  pointer_y = y < 0 ? 0 : y >= SCREEN_HEIGHT ? SCREEN_HEIGHT - 1 : y;
}

void web_input_button(int button_bit, bool down)
{
  button_bit &= 7;
  if (down) {
    held |= button_bit;
    pressed |= button_bit;
  } else {
    held &= ~button_bit;
    released |= button_bit;
  }
}

void web_input_read_mouse(int *x, int *y, int *b)
{
  // Pressed again after a release that the game has not seen: show it up now, down next time.
  int again = pressed & released & last_read;
  int buttons = (held | pressed) & ~again;
  pressed &= again;
  released = 0;
  last_read = buttons;
  *x = pointer_x;
  *y = pointer_y;
  *b = buttons;
}

void web_input_key(int scancode, int character)
{
  if (key_count == KEY_BUFFER_SIZE) return;
  keys[(key_head + key_count++) % KEY_BUFFER_SIZE] = (scancode & 0xff) << 8 | (character & 0xff);
}

int web_input_keypressed(void)
{
  return key_count > 0;
}

int web_input_readkey(void)
{
  if (!key_count) return 0;
  int k = keys[key_head];
  key_head = (key_head + 1) % KEY_BUFFER_SIZE;
  key_count--;
  return k;
}
