// The screenshots' states and the solved run, shared by the tools and the tests of both backends.
#include "states.h"

#include <cstring>
#include <sstream>

#include "busy_board.h"
#include "layout.h"
#include "propag.h"
#include "timeloop.h"

// A board for the running shots: balls heading all four ways, one about to
// take a ramp, one about to set off a cluster of bombs, a brick and deflectors on the way.
static const char *const shot_board[BOARD_H] = {
  "####################",
  "#.................d#",
  "#.r.^........o.....#",
  "#..................#",
  "#..d.........*.....#",
  "#...........***..l.#",
  "#..%.........*.....#",
  "#...............x..#",
  "#..o....../.....\\..#",
  "#....r.............#",
  "#.......u..........#",
  "#.............o....#",
  "#...........l......#",
  "#.........#...o....#",
  "####################",
};

static bool busy_enough(const GAME *g)
{
  int explosions = 0, dirs = 0;
  for (int i = 0; i < BOARD_CELLS; i++) {
    int code = g->top[i];
    if (code >= CELL_EXPLOSION && code < CELL_CODES) explosions++;
    if (code >= CELL_BALL_LEFT && code <= CELL_BALL_DOWN) dirs |= 1 << (code - CELL_BALL_LEFT);
  }
  return g->flying && explosions >= 3 && dirs == 15 && g->phase >= 6 && g->phase <= 10;
}

// Runs the busy board until it shows a jump, a bomb chain and balls rolling all four ways at
// once, mid-cycle. Returns the game, or none if the board never gets there.
static GAME *busy_game(void)
{
  unsigned char grid[BOARD_CELLS];
  if (!grid_from_rows(shot_board, grid)) return nullptr;
  GAME *g = create_game(grid);
  if (!g) return nullptr;
  for (int tick = 0; tick < 2000; tick++) {
    if (busy_enough(g)) return g;
    propagate_game(g);
  }
  destroy_game(g);
  return nullptr;
}

// Runs a board until done says so, at most a few thousand ticks; then a few more, so that
// the last balls have settled.
template <class DONE> static GAME *run_until(const unsigned char *grid, DONE done)
{
  GAME *g = create_game(grid);
  for (int tick = 0; g && tick < 5000 && !done(g); tick++) propagate_game(g);
  for (int tick = 0; g && tick < 24; tick++) propagate_game(g);
  return g;
}

bool for_each_shot(LEVEL *levels, int n_levels, const std::function<bool(const char *name, PLAY_STATE *ps)> &draw,
                   std::string *why)
{
  bool ok = true;
  PLAY_STATE ps;

  // Editing level 1, the selected tile beside the pointer over the board.
  init_play_state(&ps, levels, n_levels);
  logic_time = 21;
  ps.pointer_x = 250;
  ps.pointer_y = 160;
  ok &= draw("1-editing", &ps);

  // Editing a later level with a stock in several kinds, the pointer over the palette.
  if (levels->next) {
    ps.level = levels->next;
    ps.level_number = 2;
    ps.max_level = 3 <= n_levels ? 3 : 2;
    init_level(&ps);
    logic_time = 50;
    ps.pointer_x = 100;
    ps.pointer_y = 450;
    ok &= draw("2-editing-level-2", &ps);
  }

  // A busy board mid-cycle.
  init_play_state(&ps, levels, n_levels);
  GAME *busy = busy_game();
  if (!busy) {
    *why += "the busy board never got busy; ";
    ok = false;
  } else {
    ps.game = busy;
    ps.pointer_x = 330;
    ps.pointer_y = 250;
    ok &= draw("3-running", &ps);
    ps.flags = PLAY_FAST;
    ok &= draw("4-running-fast", &ps);
    destroy_game(busy);
    ps.game = nullptr;
  }

  // Every cell taken: the painter's order under the heaviest load.
  if (GAME *crowded = crowded_game()) {
    ps.game = crowded;
    ps.flags = 0;
    ok &= draw("9-crowded", &ps);
    destroy_game(crowded);
    ps.game = nullptr;
  }

  // Level 1 solved: a ball rolling right into the hole.
  unsigned char grid[BOARD_CELLS];
  std::memcpy(grid, levels->grid, BOARD_CELLS);
  int hole = -1;
  for (int i = 0; i < BOARD_CELLS; i++)
    if (grid[i] == CELL_HOLE) hole = i;
  if (hole > 2) {
    grid[hole - 2] = CELL_BALL_RIGHT;
    ps.game = run_until(grid, [](const GAME *g) { return g->n_holes == 0; });
    if (ps.game) {
      ps.flags = PLAY_SOLVED;
      ok &= draw("5-solved", &ps);
      ps.flags = PLAY_SOLVED | PLAY_CREDITS;
      for (int scroll : {1600, 2800}) {
        ps.credits_scroll = scroll;
        ok &= draw(scroll == 1600 ? "7-credits" : "8-credits-end", &ps);
      }
      destroy_game(ps.game);
      ps.game = nullptr;
    }
    // Failed: the ball heads away from the hole, into a pit.
    std::memcpy(grid, levels->grid, BOARD_CELLS);
    grid[hole - 2] = CELL_BALL_LEFT;
    grid[hole - 4] = CELL_PIT;
    ps.game = run_until(grid, [](const GAME *g) { return g->n_balls == 0; });
    if (ps.game) {
      ps.flags = PLAY_FAILED;
      ok &= draw("6-failed", &ps);
      destroy_game(ps.game);
      ps.game = nullptr;
    }
  } else {
    *why += "level 1 has no hole to solve; ";
    ok = false;
  }
  if (!why->empty()) why->resize(why->size() - 2);
  return ok;
}

// A line: level, tiles, distinct solutions, solved tick, then --place X,Y,C arguments, some quoted.
std::vector<SOLUTION> parse_solutions(const std::string &text)
{
  std::vector<SOLUTION> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    SOLUTION s;
    int tiles = 0, distinct = 0;
    if (!(words >> s.level >> tiles >> distinct >> s.solved_tick)) continue;
    std::string word;
    bool good = true;
    while (good && words >> word) {
      std::string arg;
      good = word == "--place" && words >> arg;
      if (!good) break;
      if (arg.size() >= 2 && arg.front() == '\'' && arg.back() == '\'') arg = arg.substr(1, arg.size() - 2);
      int x = 0, y = 0, used = 0;
      good = sscanf(arg.c_str(), "%d,%d,%n", &x, &y, &used) == 2 && used > 0 && arg.size() == size_t(used) + 1;
      int kind = good ? level_cell_code(arg.back()) : -1;
      good = good && kind >= 0;
      if (good) s.places.push_back({x, y, kind});
    }
    if (good && int(s.places.size()) == tiles) out.push_back(s);
  }
  return out;
}

bool first_long_solution(const std::vector<SOLUTION> &solutions, int min_tick, SOLUTION *out)
{
  for (const SOLUTION &s : solutions)
    if (s.solved_tick >= min_tick) {
      *out = s;
      return true;
    }
  return false;
}

// The scripted player: where the pointer is and whether the button is down, by tick.
struct SCRIPT_STEP {
  int x, y, b;
};
static std::vector<SCRIPT_STEP> script;

static void script_mouse(int *x, int *y, int *b)
{
  size_t t = size_t(logic_time) < script.size() ? size_t(logic_time) : script.size() - 1;
  *x = script[t].x;
  *y = script[t].y;
  *b = script[t].b;
}

// The pointer glides to (x, y) over `ticks` ticks from where it is.
static void glide(int x, int y, int ticks)
{
  SCRIPT_STEP from = script.empty() ? SCRIPT_STEP{320, 240, 0} : script.back();
  for (int i = 1; i <= ticks; i++)
    script.push_back({from.x + (x - from.x) * i / ticks, from.y + (y - from.y) * i / ticks, 0});
}

// Over (x, y): pressed for a tick, then released.
static void click(int x, int y)
{
  glide(x, y, 9);
  script.push_back({x, y, 1});
  script.push_back({x, y, 0});
}

struct RUN_PASS {
  PLAY_STATE *ps;
  const std::function<void(PLAY_STATE *ps)> *frame;
};

static void pass_draw(void *data)
{
  RUN_PASS *pass = static_cast<RUN_PASS *>(data);
  (*pass->frame)(pass->ps);
}

static int pass_update(void *data)
{
  return update_the_game(static_cast<RUN_PASS *>(data)->ps);
}

bool play_solution(LEVEL *levels, int n_levels, const SOLUTION &solution,
                   const std::function<void(PLAY_STATE *ps)> &frame, int *ticks_run, std::string *why)
{
  *ticks_run = 0;
  LEVEL *level = levels;
  for (int n = 1; level && n < solution.level; n++) level = level->next;
  if (!level || solution.level < 1) {
    *why = "the level list has no level " + std::to_string(solution.level);
    return false;
  }

  // The script: each tile picked from the palette and placed, the start button, then the run with
  // the pointer sweeping past the screen's edges and fast mode on for a while.
  script.clear();
  for (const PLACEMENT &p : solution.places) {
    RECT slot = palette_slot(p.kind);
    click(slot.x + slot.w / 2, slot.y + slot.h / 2);
    click(cell_x(p.x) + CELL_W / 2, cell_y(p.y) + CELL_H / 2);
  }
  const size_t run_start = script.size();
  click(RUN_BUTTON.x + RUN_BUTTON.w / 2, RUN_BUTTON.y + RUN_BUTTON.h / 2);
  glide(SCREEN_WIDTH - 2, 200, 40);
  glide(300, SCREEN_HEIGHT - 3, 40);
  click(RUN_BUTTON.x + 10, RUN_BUTTON.y + 10);  // fast
  glide(0, 0, 40);
  click(RUN_BUTTON.x + 12, RUN_BUTTON.y + 12);  // and normal again
  const int last_tick = int(run_start) + 11 + solution.solved_tick + 40;
  glide(200, 300, std::max(1, last_tick - int(script.size())));

  // The level as the game enters it after the ones before were solved.
  PLAY_STATE ps;
  init_play_state(&ps, levels, n_levels);
  ps.level = level;
  ps.level_number = ps.max_level = solution.level;
  init_level(&ps);
  ps.pointer_x = script[0].x;
  ps.pointer_y = script[0].y;

  const INPUT_HOOKS hooks = {script_mouse, nullptr, nullptr};
  set_input_hooks(&hooks);
  RUN_PASS pass = {&ps, &frame};
  timeloop_begin(SPEED_NORMAL);
  bool ok = true;
  for (int tick = 1; tick <= int(script.size()) && ok; tick++) {
    timeloop_set_true_time(tick);
    if (timeloop_step(pass_draw, pass_update, &pass, false)) {
      *why = "the game ended during the run";
      ok = false;
    }
    // The start button's press is the tenth tick from run_start.
    if (size_t(tick) == run_start + 11 && !ps.game) {
      *why = "a placement was refused: the run did not start";
      ok = false;
    }
  }
  if (ok && !(ps.flags & PLAY_SOLVED)) {
    *why = "the run did not solve the level";
    ok = false;
  }
  *ticks_run = logic_time;
  set_input_hooks(nullptr);
  if (ps.game) destroy_game(ps.game);
  return ok;
}
