// The browser shell's input latch, natively: what each tick reads after the page's events, for
// the clicks that fall between ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web_input.h"

// Events between readings: 'd' / 'u' left button down / up, 'D' / 'U' right, 'r' a reading;
// the readings' buttons, in order.
static std::vector<int> readings(const std::string &events)
{
  web_input_reset();
  std::vector<int> out;
  for (char e : events) {
    if (e == 'd' || e == 'u') web_input_button(1, e == 'd');
    if (e == 'D' || e == 'U') web_input_button(2, e == 'D');
    if (e == 'r') {
      int x, y, b;
      web_input_read_mouse(&x, &y, &b);
      out.push_back(b);
    }
  }
  return out;
}

TEST(WebInput, ClicksBetweenTicksAreNotLost)
{
  struct CASE {
    const char *events;
    std::vector<int> want;
    const char *why;
  } cases[] = {
    {"rdurr", {0, 1, 0}, "a click shorter than a tick reads as down for one tick"},
    {"rdrrurr", {0, 1, 1, 0, 0}, "a held button reads down until released"},
    {"rdrudrr", {0, 1, 0, 1}, "released and pressed again between ticks: up for a tick, then down"},
    {"rdrudurrr", {0, 1, 0, 1, 0}, "and a second whole click between ticks is a click too"},
    {"rdDrUrur", {0, 3, 1, 0}, "buttons are latched each on its own"},
    {"rudr", {0, 1}, "a release with nothing held changes nothing"},
  };
  for (const CASE &c : cases) {
    EXPECT_EQ(readings(c.events), c.want) << c.events << ": " << c.why;
  }
}

TEST(WebInput, PointerStaysOnTheScreenAndKeysQueueInOrder)
{
  web_input_reset();
  int x, y, b;
  struct {
    int x, y, want_x, want_y;
  } moves[] = {{100, 200, 100, 200}, {-5, 500, 0, 479}, {700, -1, 639, 0}};
  for (const auto &m : moves) {
    web_input_move(m.x, m.y);
    web_input_read_mouse(&x, &y, &b);
    EXPECT_EQ(x, m.want_x);
    EXPECT_EQ(y, m.want_y);
  }
  EXPECT_FALSE(web_input_keypressed());
  for (int i = 0; i < 100; i++) web_input_key(i % 2 ? 59 : 30, 'a' + i % 26);  // more than it keeps
  std::vector<int> keys;
  while (web_input_keypressed()) keys.push_back(web_input_readkey());
  ASSERT_GE(keys.size(), 16u);
  EXPECT_LT(keys.size(), 100u);
  EXPECT_EQ(keys[0], 30 << 8 | 'a');  // the oldest kept, in order
  EXPECT_EQ(keys[1], 59 << 8 | 'b');
  EXPECT_EQ(web_input_readkey(), 0);
  web_input_key(59, 27);
  web_input_reset();
  EXPECT_FALSE(web_input_keypressed());
}
