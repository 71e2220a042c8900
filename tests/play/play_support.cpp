// Test support for play control: levels, sound and speed recorders, scripted and replayed input.
#include "play_support.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "datids.h"
#include "sound.h"
#include "timeloop.h"

// ---- Levels -------------------------------------------------------------------------------------

LEVEL_LIST::LEVEL_LIST(const std::vector<LEVEL_TEXT> &texts) : levels(texts.size())
{
  // The vector gets its full size in the initializer and is not resized afterwards, so the
  // addresses stored in prev and next stay valid. The deleted copy operations in the header keep
  // them from pointing into another object's levels.
  for (size_t i = 0; i < texts.size(); i++) {
    LEVEL &l = levels[i];
    // A picture that grid_from_rows rejects stops the test at once with its 1-based number, before
    // any play state can be set up on the list.
    if (!grid_from_rows(texts[i].rows.data(), l.grid))
      throw std::invalid_argument("level " + std::to_string(i + 1) + " of the test is no board");
    for (int k = 0; k < TILE_KINDS; k++) l.tile_count[k] = texts[i].counts[k];
    // The two ends of the list are null. With three texts the middle level points to &levels[0]
    // and &levels[2], and a list of one level has null on both sides.
    l.prev = i ? &levels[i - 1] : nullptr;
    l.next = i + 1 < texts.size() ? &levels[i + 1] : nullptr;
  }
}

// ---- Sounds -------------------------------------------------------------------------------------

std::vector<SOUND_EVENT> sounds_played;

SOUND_EVENT sample(int object, int volume, int pan) { return {false, object, 0, volume, pan, 0}; }
SOUND_EVENT tone(int object, int freq, int volume, int pan, int fade_ms)
{
  return {true, object, freq, volume, pan, fade_ms};
}

std::string to_string(const SOUND_EVENT &s)
{
  // Five ints of at most 11 characters and 28 characters of fixed text make 83 with the longest
  // tone, so 96 holds the text and its end mark. A longer format needs a new count.
  char text[96];
  if (s.tone)
    snprintf(text, sizeof text, "tone(%d, %d Hz, vol %d, pan %d, %d ms)", s.object, s.freq,
             s.volume, s.pan, s.fade_ms);
  else
    snprintf(text, sizeof text, "sample(%d, vol %d, pan %d)", s.object, s.volume, s.pan);
  return text;
}

static void record_sample(int object, int volume, int pan)
{
  sounds_played.push_back(sample(object, volume, pan));
}

static void record_tone(int object, int freq, int volume, int pan, int fade_ms)
{
  sounds_played.push_back(tone(object, freq, volume, pan, fade_ms));
}

void record_sounds()
{
  static const SOUND_HOOKS hooks = {record_sample, record_tone};
  set_sound_hooks(&hooks);
  sounds_played.clear();
}

// Filters by sample object and keeps the order of playing, so a test can compare a click's sounds
// while a running board adds its own in between.
std::vector<SOUND_EVENT> interface_sounds()
{
  std::vector<SOUND_EVENT> out;
  for (const SOUND_EVENT &s : sounds_played) {
    switch (s.object) {
    case DAT_SND_START:
    case DAT_SND_CLICK:
    case DAT_SND_SOLVED:
    case DAT_SND_FAILED:
    case DAT_SND_TONE:
      out.push_back(s);
      break;
    default:
      break;
    }
  }
  return out;
}

// ---- Speed --------------------------------------------------------------------------------------

std::vector<int> speeds_set;
static void (*timer_handler)(void);

static void record_install(void (*handler)(void), int speed)
{
  // The handler is kept so that record_yield can call it. The loop's waits then advance its clock
  // without any real time passing.
  timer_handler = handler;
  speeds_set.push_back(speed);
}

static void record_remove(void (*)(void)) { timer_handler = nullptr; }

// The fake clock: every wait lets one timer tick pass.
static void record_yield(void)
{
  if (timer_handler) timer_handler();
}

static void do_nothing(void) {}

void record_speeds()
{
  static const TIMER_HOOKS hooks = {record_install, record_remove, record_yield, do_nothing};
  set_timer_hooks(&hooks);
  speeds_set.clear();
}

static void no_frame(void *) {}

static int body_step(void *data)
{
  // Without this the rate set when the loop starts would stand in front of every expected list,
  // and a test waiting for just SPEED_FAST would fail.
  speeds_set.clear();  // the loop's own start
  (*static_cast<const std::function<void()> *>(data))();
  return 1;
}

void run_in_loop(const std::function<void()> &body)
{
  // The fake timer has to be installed before the loop starts. The const_cast only fits body
  // through the void pointer, and body_step casts it back to const before calling it.
  record_speeds();
  timeloop(no_frame, body_step, const_cast<std::function<void()> *>(&body), SPEED_NORMAL);
}

// ---- Scripted input -----------------------------------------------------------------------------

SCRIPTED_INPUT script;

static void script_mouse(int *x, int *y, int *b)
{
  *x = script.x;
  *y = script.y;
  *b = script.b;
  // Counted so that a test can check that one tick reads the mouse exactly once. The recorder and
  // the replayer depend on that, as they count ticks by mouse reads.
  script.reads++;
}

static int script_keypressed(void) { return !script.keys.empty(); }

static int script_readkey(void)
{
  if (script.keys.empty()) return 0;
  int key = script.keys.front();
  script.keys.pop_front();
  return key;
}

const INPUT_HOOKS &script_hooks()
{
  static const INPUT_HOOKS hooks = {script_mouse, script_keypressed, script_readkey};
  return hooks;
}

void use_script()
{
  script = SCRIPTED_INPUT{};
  set_input_hooks(&script_hooks());
}

// ---- Recorder -----------------------------------------------------------------------------------

static struct {
  // The source hooks are copied, but the log is only pointed to, so the caller's log must outlive
  // the recording.
  INPUT_HOOKS source;
  INPUT_LOG *log;
  int tick;
  int x, y, b;
} rec;

static void rec_mouse(int *x, int *y, int *b)
{
  rec.tick++;
  rec.source.mouse(x, y, b);
  rec.x = *x;
  rec.y = *y;
  rec.b = *b;
  // Compares with the last logged frame, not the last tick. A mouse at rest in ticks 0 to 2 that
  // presses in tick 3 gives two frames, 0 and 3. The first read is logged whatever it holds, as
  // the log is empty.
  const INPUT_FRAME *last = rec.log->empty() ? nullptr : &rec.log->back();
  if (!last || last->x != *x || last->y != *y || last->b != *b)
    rec.log->push_back({rec.tick, *x, *y, *b, {}});
}

static int rec_keypressed(void) { return rec.source.keypressed(); }

static int rec_readkey(void)
{
  int key = rec.source.readkey();
  // A key taken while the mouse rests has no frame for its tick yet, so one is made from the mouse
  // values rec_mouse saved. Further keys of the same tick join that frame.
  if (rec.log->empty() || rec.log->back().tick != rec.tick)
    rec.log->push_back({rec.tick, rec.x, rec.y, rec.b, {}});
  rec.log->back().keys.push_back(key);
  return key;
}

void record_input(const INPUT_HOOKS &source, INPUT_LOG *log)
{
  static const INPUT_HOOKS hooks = {rec_mouse, rec_keypressed, rec_readkey};
  rec.source = source;
  rec.log = log;
  // The first mouse read raises this to 0, the tick number of the first frame.
  rec.tick = -1;
  log->clear();
  set_input_hooks(&hooks);
}

// ---- Replayer -----------------------------------------------------------------------------------

static struct {
  const INPUT_LOG *log;
  size_t next;
  int tick;
  int x, y, b;
  std::deque<int> keys;
} rep;

static void rep_mouse(int *x, int *y, int *b)
{
  rep.tick++;
  rep.keys.clear();  // keys are taken in the tick they were logged in, or not at all
  // The position moves on only when a frame's tick is reached, so frames must be in rising tick
  // order. Between frames the last mouse values are repeated, which undoes the recorder's leaving
  // out of unchanged ticks.
  if (rep.next < rep.log->size() && (*rep.log)[rep.next].tick == rep.tick) {
    const INPUT_FRAME &f = (*rep.log)[rep.next++];
    rep.x = f.x;
    rep.y = f.y;
    rep.b = f.b;
    rep.keys.assign(f.keys.begin(), f.keys.end());
  }
  *x = rep.x;
  *y = rep.y;
  *b = rep.b;
}

static int rep_keypressed(void) { return !rep.keys.empty(); }

static int rep_readkey(void)
{
  if (rep.keys.empty()) return 0;
  int key = rep.keys.front();
  rep.keys.pop_front();
  return key;
}

void replay_input(const INPUT_LOG *log)
{
  static const INPUT_HOOKS hooks = {rep_mouse, rep_keypressed, rep_readkey};
  rep.log = log;
  rep.next = 0;
  rep.tick = -1;
  rep.x = rep.y = rep.b = 0;
  rep.keys.clear();
  set_input_hooks(&hooks);
}

std::string format_input_log(const INPUT_LOG &log)
{
  std::ostringstream out;
  for (const INPUT_FRAME &f : log) {
    out << f.tick << ' ' << f.x << ' ' << f.y << ' ' << f.b;
    for (int k : f.keys) out << ' ' << k;
    out << '\n';
  }
  return out.str();
}

bool parse_input_log(const std::string &text, INPUT_LOG *log)
{
  log->clear();
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream fields(line);
    INPUT_FRAME f{};
    if (!(fields >> f.tick >> f.x >> f.y >> f.b)) return false;
    // Ticks must rise strictly, because rep_mouse takes at most one frame per tick and would stop
    // for good at a frame whose tick has passed.
    if (!log->empty() && f.tick <= log->back().tick) return false;
    int key;
    while (fields >> key) f.keys.push_back(key);
    // The key loop ends both at the end of the line and at a field that is no number; only the
    // first sets eof. So "7 100 200 1" passes and "7 100 200 1 x" is refused. Frames of earlier
    // lines stay in the log after a refusal.
    if (!fields.eof()) return false;
    log->push_back(f);
  }
  return true;
}

// ---- Driving ------------------------------------------------------------------------------------

int run_ticks(PLAY_STATE *ps, int n)
{
  for (int i = 0; i < n; i++) {
    int r = update_the_game(ps);
    if (r) return r;
  }
  return 0;
}

int click_at(PLAY_STATE *ps, int x, int y, int b)
{
  script.x = x;
  script.y = y;
  script.b = b;
  int r = update_the_game(ps);
  // The button goes up before the result is looked at, so it is also up for the next call when the
  // press quits. The release tick lets the play state see it up, without which the next click
  // would count as a held button.
  script.b = 0;
  if (r) return r;
  return update_the_game(ps);
}
