// The browser shell: bring-up from the files the page fetched, the time loop's passes at the
// page's clock, the input latch, and the frame through the palette for the canvas.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datcheck.h"
#include "datids.h"
#include "frame.h"
#include "layout.h"
#include "level_code.h"
#include "levels.h"
#include "play.h"
#include "timeloop.h"
#include "web_input.h"
#include "web_shell.h"
#include "web_sound.h"

static DAT_OBJECTS objects;
static FRAME_MEDIA media;
static bool media_ready;

constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
alignas(8) static unsigned char pixels[SCREEN_PIXELS];
static uint32_t rgba[SCREEN_PIXELS];  // bytes red, green, blue, alpha
static uint32_t palette_rgba[256];
// The indices that rgba shows, eight at a time: a frame converts only the runs of eight that
// changed, as most of a frame is the one before (the whole conversion costs more than drawing).
static uint64_t converted[SCREEN_PIXELS / 8];
static bool converted_valid;
static int changed_y1, changed_y2 = -1;  // the rows the last conversion changed, none when y2 < y1

static PLAY_STATE ps;
static bool running;
static std::string message;

// The game's clock: ticks counted from the page's milliseconds at the loop's rate, from a base
// that moves whenever the rate changes or the page comes back from hiding.
static double ticks_per_ms;
static double clock_base_ms, clock_base_ticks;
static double clock_now_ms;  // the time of the pass under way: a change of rate starts there
static bool clock_stopped;   // hidden
// A pass that comes this long after the one before was not shown to anyone (the page was frozen
// or in the background without saying so); the clock goes on from now, as after hiding.
constexpr double LONGEST_PASS_GAP_MS = 1000.0;
static double last_pass_ms;

static double clock_ticks(double now_ms)
{
  return clock_base_ticks + (now_ms - clock_base_ms) * ticks_per_ms;
}

static void clock_rebase(double now_ms)
{
  clock_base_ticks = clock_ticks(now_ms);
  clock_base_ms = now_ms;
}

static void clock_start(double now_ms)
{
  clock_base_ms = clock_now_ms = last_pass_ms = now_ms;
  clock_base_ticks = 0;
}

static void web_timer_install(void (*)(void), int speed)
{
  clock_rebase(clock_now_ms);
  ticks_per_ms = double(TIMER_UNITS_PER_SECOND) / speed / 1000.0;
}

static void web_timer_remove(void (*)(void)) {}

static void web_poll_music(void) { web_sound_poll(); }

static void install_hooks(void)
{
  static const INPUT_HOOKS input = {web_input_read_mouse, web_input_keypressed, web_input_readkey};
  static const TIMER_HOOKS timer = {web_timer_install, web_timer_remove, nullptr, web_poll_music};
  set_input_hooks(&input);
  set_timer_hooks(&timer);
}

static void draw_callback(void *) { draw_frame_raster(&media, &ps, pixels); }
static int update_callback(void *data) { return update_the_game(static_cast<PLAY_STATE *>(data)); }

// The desktop library scales the palette's 6 bits to 8 by repeating the top bits.
static void make_palette(void)
{
  for (int i = 0; i < 256; i++) {
    unsigned char bytes[4] = {0, 0, 0, 255};
    for (int c = 0; c < 3; c++) {
      int v = objects.palette[i][c] & 63;
      bytes[c] = static_cast<unsigned char>(v << 2 | v >> 4);
    }
    memcpy(&palette_rgba[i], bytes, 4);
  }
  converted_valid = false;
}

static void to_rgba(void)
{
  changed_y1 = SCREEN_HEIGHT;
  changed_y2 = -1;
  for (int i = 0; i < SCREEN_PIXELS / 8; i++) {
    uint64_t eight;
    memcpy(&eight, pixels + 8 * i, 8);
    if (converted_valid && eight == converted[i]) continue;
    converted[i] = eight;
    for (int k = 0; k < 8; k++) rgba[8 * i + k] = palette_rgba[pixels[8 * i + k]];
    int y = 8 * i / SCREEN_WIDTH;
    if (y < changed_y1) changed_y1 = y;
    changed_y2 = y;
  }
  converted_valid = true;
}

static bool read_file(const char *path, std::vector<unsigned char> *out)
{
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  out->clear();
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE bool web_open(const char *dat_path, const char *raster_path)
{
  if (media_ready) return true;
  char why[256] = "";
  std::vector<unsigned char> raster;
  // The desktop game's words, with the reason after them as it prints that on its error output.
  if (!read_datafile(dat_path, &objects, why, sizeof why)) {
    message = std::string("Unable to load orvane.dat") + (why[0] ? std::string("\n") + why : "");
    return false;
  }
  if (!read_file(raster_path, &raster) || !make_frame_media(&objects, raster.data(), raster.size(), &media, why, sizeof why)) {
    message = std::string("Unable to load orvane-raster.dat") + (why[0] ? std::string("\n") + why : "");
    return false;
  }
  make_palette();
  web_sound_open(&objects);
  media_ready = true;
  return true;
}

}  // extern "C"

// Ends the game under way, if any, and starts one on levels (kept by the game from now on).
static void start_game(LEVEL *levels, int n_levels)
{
  if (running) {
    if (ps.game) destroy_game(ps.game);
    unload_levels(ps.level);
    running = false;
  }
  web_input_reset();
  install_hooks();
  init_play_state(&ps, levels, n_levels);
  clock_start(emscripten_get_now());
  ticks_per_ms = double(TIMER_UNITS_PER_SECOND) / SPEED_NORMAL / 1000.0;
  timeloop_begin(SPEED_NORMAL);
  running = true;
  // The first frame at once, before any tick, as the desktop loop's first pass draws it.
  timeloop_step(draw_callback, update_callback, &ps, false);
  to_rgba();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_start_file(const char *path, const char *name)
{
  if (!media_ready) return 0;
  int n = 0;
  LEVEL *levels = load_levels(path, &n);
  if (!levels) {
    message = std::string("Unable to load any levels from ") + name;
    return 0;
  }
  start_game(levels, n);
  return n;
}

EMSCRIPTEN_KEEPALIVE int web_start_code(const char *code)
{
  if (!media_ready) return 0;
  LEVEL level;
  if (!level_code_decode(code, &level, &message)) return 0;
  LEVEL *one = new LEVEL(level);
  start_game(one, 1);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char *web_message(void) { return message.c_str(); }

EMSCRIPTEN_KEEPALIVE int web_frame(double now_ms)
{
  if (!running || clock_stopped) return 0;
  if (now_ms - last_pass_ms > LONGEST_PASS_GAP_MS) {
    clock_rebase(last_pass_ms);
    clock_base_ms = now_ms;
  }
  last_pass_ms = clock_now_ms = now_ms;
  int due = int(std::floor(clock_ticks(now_ms)));
  // The desktop loop draws no more often than ticks come: a pass only when one is due.
  if (int((unsigned)due - (unsigned)logic_time) <= 0) return 0;
  timeloop_set_true_time(due);
  int result = timeloop_step(draw_callback, update_callback, &ps, false);
  to_rgba();
  if (!result) return 1;
  // Ended as the desktop game ends: the music stops, the loop is left, the game is released.
  web_sound_close();
  if (ps.game) destroy_game(ps.game);
  ps.game = nullptr;
  unload_levels(ps.level);
  ps.level = nullptr;
  running = false;
  return 2;
}

EMSCRIPTEN_KEEPALIVE void web_visible(int visible, double now_ms)
{
  if (!visible && !clock_stopped) {
    clock_rebase(now_ms);
    clock_stopped = true;
  } else if (visible && clock_stopped) {
    clock_base_ms = last_pass_ms = clock_now_ms = now_ms;
    clock_stopped = false;
  }
}

EMSCRIPTEN_KEEPALIVE void web_gesture(void) { web_sound_gesture(); }
EMSCRIPTEN_KEEPALIVE void web_mouse_move(int x, int y) { web_input_move(x, y); }
EMSCRIPTEN_KEEPALIVE void web_mouse_button(int button_bit, int down) { web_input_button(button_bit, down != 0); }
EMSCRIPTEN_KEEPALIVE void web_key(int scancode, int character) { web_input_key(scancode, character); }
EMSCRIPTEN_KEEPALIVE unsigned char *web_rgba(void) { return reinterpret_cast<unsigned char *>(rgba); }
EMSCRIPTEN_KEEPALIVE unsigned char *web_pixels(void) { return pixels; }
EMSCRIPTEN_KEEPALIVE int web_changed_rows(void) { return changed_y2 < changed_y1 ? -1 : changed_y1 << 16 | changed_y2; }
EMSCRIPTEN_KEEPALIVE int web_logic_time(void) { return logic_time; }
EMSCRIPTEN_KEEPALIVE int web_fast(void) { return running && (ps.flags & PLAY_FAST) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_level_number(void) { return running ? ps.level_number : 0; }

// The link code of the level being played, "" when none.
EMSCRIPTEN_KEEPALIVE const char *web_level_code(void)
{
  static std::string code;
  code = running && ps.level ? level_code_encode(*ps.level) : "";
  return code.c_str();
}

// 0 editing, 1 running, 2 failed, 3 solved, 4 the credits (solved, the last level); -1 no game.
EMSCRIPTEN_KEEPALIVE int web_state(void)
{
  if (!running) return -1;
  if (!ps.game) return 0;
  if (ps.flags & PLAY_CREDITS) return 4;
  if (ps.flags & PLAY_SOLVED) return 3;
  return ps.flags & PLAY_FAILED ? 2 : 1;
}

}  // extern "C"

// For the tests: the frames the desktop tools dump (orvane-frames), drawn here through the raster
// and handed to the page one by one, so that the page can hold each against the desktop's bytes.
// kind 0: a screenshot state with its name; kind 1: frame index of the stored solution's run.
EM_JS(void, hand_test_frame, (int kind, const char *name, int index, const unsigned char *frame), {
  if (Module.onTestFrame) Module.onTestFrame(kind, UTF8ToString(name), index, frame);
});

#include "states.h"

extern "C" {

// The screen points a player clicks to solve a level by its stored solution: for each tile the
// palette slot of its kind and its cell, then the start button; as JSON [[x, y], ...], or "" when
// the solutions file has no solution of that level.
EMSCRIPTEN_KEEPALIVE const char *web_test_solution_clicks(const char *solutions_path, int level)
{
  static std::string json;
  json.clear();
  std::vector<unsigned char> text;
  if (!read_file(solutions_path, &text)) return "";
  for (const SOLUTION &s : parse_solutions(std::string(text.begin(), text.end()))) {
    if (s.level != level) continue;
    auto point = [](int x, int y) { json += (json.empty() ? "[" : ",") + std::string("[") + std::to_string(x) + "," + std::to_string(y) + "]"; };
    for (const PLACEMENT &p : s.places) {
      RECT slot = palette_slot(p.kind);
      point(slot.x + slot.w / 2, slot.y + slot.h / 2);
      point(cell_x(p.x) + CELL_W / 2, cell_y(p.y) + CELL_H / 2);
    }
    point(RUN_BUTTON.x + RUN_BUTTON.w / 2, RUN_BUTTON.y + RUN_BUTTON.h / 2);
    json += "]";
    break;
  }
  return json.c_str();
}

// The middle of a button by its name (run, reset, prev, next, quit; board: the board's middle),
// for the tests' clicks: x << 16 | y, or -1 for no such name.
EMSCRIPTEN_KEEPALIVE int web_test_button_point(const char *name)
{
  static const struct {
    const char *name;
    RECT rect;
  } buttons[] = {{"run", RUN_BUTTON}, {"reset", RESET_BUTTON}, {"prev", PREV_BUTTON}, {"next", NEXT_BUTTON},
                 {"quit", QUIT_BUTTON}, {"board", BOARD_AREA}};
  for (const auto &b : buttons)
    if (!strcmp(name, b.name)) return (b.rect.x + b.rect.w / 2) << 16 | (b.rect.y + b.rect.h / 2);
  return -1;
}

// Ends the game under way (the frames are drawn from states of their own) and hands on the
// screenshot states, then every frame of the first stored solution solved at min_ticks or later.
// The number of frames handed on, or -1 with the reason in web_message().
EMSCRIPTEN_KEEPALIVE int web_test_frames(const char *levels_path, const char *solutions_path, int min_ticks)
{
  if (!media_ready) return -1;
  if (running) {
    if (ps.game) destroy_game(ps.game);
    unload_levels(ps.level);
    running = false;
  }
  std::vector<unsigned char> text;
  if (!read_file(solutions_path, &text)) {
    message = "no solutions file";
    return -1;
  }
  SOLUTION solution;
  if (!first_long_solution(parse_solutions(std::string(text.begin(), text.end())), min_ticks, &solution)) {
    message = "no stored solution long enough";
    return -1;
  }
  int n_levels = 0;
  LEVEL *levels = load_levels(levels_path, &n_levels);
  if (!levels) {
    message = "no levels";
    return -1;
  }
  int handed = 0;
  std::string why;
  memset(pixels, 0, sizeof pixels);
  bool ok = for_each_shot(levels, n_levels, [&](const char *name, PLAY_STATE *state) {
    draw_frame_raster(&media, state, pixels);
    hand_test_frame(0, name, handed++, pixels);
    return true;
  }, &why);
  memset(pixels, 0, sizeof pixels);
  int ticks = 0, frame = 0;
  ok &= play_solution(levels, n_levels, solution, [&](PLAY_STATE *state) {
    draw_frame_raster(&media, state, pixels);
    hand_test_frame(1, "run", frame++, pixels);
    handed++;
  }, &ticks, &why);
  unload_levels(levels);
  install_hooks();
  if (!ok) {
    message = why;
    return -1;
  }
  return handed;
}

}  // extern "C"

#include "busy_board.h"
#include "propag.h"
#include "tool.h"

extern "C" {

// For the benchmark (scripts/measure-web.sh): the busy board run one tick a frame, as
// orvane-rastercost times the desktop's frame. The page times whole loops of these calls, as its
// clock is coarse: frames with their ticks, less the same ticks alone.
static PLAY_STATE bench;
static int bench_ticks;

// Ends the game under way and sets up the busy board; false when there is nothing to draw with.
EMSCRIPTEN_KEEPALIVE bool web_bench_begin(void)
{
  if (!media_ready) return false;
  if (running) {
    if (ps.game) destroy_game(ps.game);
    unload_levels(ps.level);
    running = false;
  }
  if (bench.game) destroy_game(bench.game);
  if (bench.level) unload_levels(bench.level);
  init_play_state(&bench, new LEVEL{}, 1);
  bench.pointer_x = 250;
  bench.pointer_y = 160;
  bench_ticks = 0;
  return busy_grid(bench.grid) && (bench.game = create_game(bench.grid));
}

// One tick of the busy board (started again as it thins out), then, if draw, its frame into the
// canvas's RGBA.
EMSCRIPTEN_KEEPALIVE void web_bench_frame(int draw)
{
  if (!bench.game) return;
  propagate_game(bench.game);
  logic_time++;
  if (++bench_ticks == 320) {
    destroy_game(bench.game);
    bench.game = create_game(bench.grid);
    bench_ticks = 0;
    if (!bench.game) return;
  }
  if (draw) {
    draw_frame_raster(&media, &bench, pixels);
    to_rgba();
  }
}

// What orvane-levels check says about a level file, on the page's output (the page collects the
// lines while this runs): the reason why a file loads no level.
EMSCRIPTEN_KEEPALIVE int web_check_file(const char *path)
{
  char *argv[] = {const_cast<char *>(path), nullptr};
  int status = check_command(1, argv);
  fflush(stdout);
  return status;
}

}  // extern "C"
