// Test support for play control: hand-made level lists, sound and speed recorders, scripted,
// recorded and replayed input.
#ifndef PLAY_SUPPORT_H
#define PLAY_SUPPORT_H

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "layout.h"
#include "play.h"

// ---- Levels -------------------------------------------------------------------------------------

// One level as a picture (15 rows of 20 board characters) and its 13 counts.
struct LEVEL_TEXT {
  std::array<const char *, BOARD_H> rows;
  std::array<int, TILE_KINDS> counts;
};

// A linked list of levels that lives as long as the object.
struct LEVEL_LIST {
  std::vector<LEVEL> levels;
  explicit LEVEL_LIST(const std::vector<LEVEL_TEXT> &texts);
  LEVEL_LIST(const LEVEL_LIST &) = delete;
  LEVEL_LIST &operator=(const LEVEL_LIST &) = delete;
  LEVEL *first() { return &levels[0]; }
  int count() const { return (int)levels.size(); }
};

// Pixel at the middle of board cell (cx, cy), and of a rectangle of the status bar.
inline int cell_px(int cx) { return cell_x(cx) + CELL_W / 2; }
inline int cell_py(int cy) { return cell_y(cy) + CELL_H / 2; }
inline int mid_x(RECT r) { return r.x + r.w / 2; }
inline int mid_y(RECT r) { return r.y + r.h / 2; }

// ---- Sounds -------------------------------------------------------------------------------------

struct SOUND_EVENT {
  bool tone;
  int object, freq, volume, pan, fade_ms;  // freq and fade_ms are 0 for a sample
  bool operator==(const SOUND_EVENT &o) const
  {
    return tone == o.tone && object == o.object && freq == o.freq && volume == o.volume &&
           pan == o.pan && fade_ms == o.fade_ms;
  }
};
std::string to_string(const SOUND_EVENT &s);

SOUND_EVENT sample(int object, int volume, int pan);
SOUND_EVENT tone(int object, int freq, int volume, int pan, int fade_ms);

// Everything played since record_sounds() or the last clear.
extern std::vector<SOUND_EVENT> sounds_played;
void record_sounds();
// The sounds of the interface (start, click, solved, failed, tone), leaving out the board's own.
std::vector<SOUND_EVENT> interface_sounds();

// ---- Speed --------------------------------------------------------------------------------------

// Every rate handed to the timer since record_speeds() or the last clear. The loop changes its rate
// only while it runs, so code whose speed changes are watched runs inside run_in_loop.
extern std::vector<int> speeds_set;
void record_speeds();
// Runs body as the single logic step of a time loop on a fake clock (speeds_set is cleared first).
void run_in_loop(const std::function<void()> &body);

// ---- Input --------------------------------------------------------------------------------------

// Input set by the test: the mouse as it is now and the keys waiting.
struct SCRIPTED_INPUT {
  int x = 0, y = 0, b = 0;
  std::deque<int> keys;
  int reads = 0;  // times the mouse was read
};
extern SCRIPTED_INPUT script;
void use_script();  // installs hooks that read `script`
const INPUT_HOOKS &script_hooks();

// One logged tick: the mouse as read at its start and the keys it took.
struct INPUT_FRAME {
  int tick;
  int x, y, b;
  std::vector<int> keys;
  bool operator==(const INPUT_FRAME &o) const
  {
    return tick == o.tick && x == o.x && y == o.y && b == o.b && keys == o.keys;
  }
};
using INPUT_LOG = std::vector<INPUT_FRAME>;

// Installs hooks that pass `source` through and log into `log`; a frame is logged for each tick
// whose mouse differs from the one logged before it, or that took keys. Ticks count from 0, one per
// mouse read.
void record_input(const INPUT_HOOKS &source, INPUT_LOG *log);
// Installs hooks that play `log` back, tick by tick, from tick 0.
void replay_input(const INPUT_LOG *log);

// A log as text, one frame per line: "tick x y b [key...]"; and back (false on a malformed line).
std::string format_input_log(const INPUT_LOG &log);
bool parse_input_log(const std::string &text, INPUT_LOG *log);

// ---- Driving ------------------------------------------------------------------------------------

// Runs n ticks with the current input; returns the first non-zero result, or 0.
int run_ticks(PLAY_STATE *ps, int n);
// Presses button bits b at (x, y) for one tick and releases for one tick; returns the result of the
// press tick (the release tick is not run when the press quits).
int click_at(PLAY_STATE *ps, int x, int y, int b = 1);
// The same at the middle of r.
inline int click_on(PLAY_STATE *ps, RECT r, int b = 1) { return click_at(ps, mid_x(r), mid_y(r), b); }

#endif
