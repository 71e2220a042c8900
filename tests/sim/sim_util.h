// Test helpers for the board simulation: boards from text, balls in the air, a sound recorder.
#ifndef SIM_UTIL_H
#define SIM_UTIL_H

#include <string>
#include <vector>
#include "game.h"
#include "levels.h"
#include "sound.h"

// A walled board whose interior starts with the given rows: character i of row j is cell
// (i + 1, j + 1); missing cells are empty.
inline std::vector<unsigned char> walled_grid(const std::vector<std::string> &rows)
{
  std::vector<unsigned char> g(BOARD_CELLS, CELL_EMPTY);
  for (int y = 0; y < BOARD_H; y++)
    for (int x = 0; x < BOARD_W; x++)
      if (x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1) g[x + BOARD_W * y] = CELL_WALL;
  for (size_t j = 0; j < rows.size(); j++)
    for (size_t i = 0; i < rows[j].size(); i++) {
      int code = board_cell_code((unsigned char)rows[j][i]);
      if (code >= 0) g[(i + 1) + BOARD_W * (j + 1)] = static_cast<unsigned char>(code);
    }
  return g;
}

inline int count_flying(const GAME *g)
{
  int n = 0;
  for (const FLYING_BALL *b = g->flying; b; b = b->next) n++;
  return n;
}

// "x,y,air_time,direction" of each ball in the air, in list order, blank-separated.
inline std::string flying_text(const GAME *g)
{
  std::string s;
  for (const FLYING_BALL *b = g->flying; b; b = b->next) {
    if (!s.empty()) s += ' ';
    s += std::to_string(b->x) + "," + std::to_string(b->y) + "," + std::to_string(b->air_time) + "," +
         std::to_string(b->direction);
  }
  return s;
}

struct SOUND_RECORD {
  int tick, object, volume, pan;
};

// Records every sample played, tagged with the tick the test says it is in.
struct SOUND_RECORDER {
  static inline std::vector<SOUND_RECORD> sounds;
  static inline int tick;
  static void sample(int object, int volume, int pan) { sounds.push_back({tick, object, volume, pan}); }
  SOUND_RECORDER()
  {
    sounds.clear();
    tick = 0;
    static const SOUND_HOOKS hooks = {sample, nullptr};
    set_sound_hooks(&hooks);
  }
  ~SOUND_RECORDER() { set_sound_hooks(nullptr); }
  // "tick:object,volume,pan" blank-separated, in the order played.
  static std::string text()
  {
    std::string s;
    for (const SOUND_RECORD &r : sounds) {
      if (!s.empty()) s += ' ';
      s += std::to_string(r.tick) + ":" + std::to_string(r.object) + "," + std::to_string(r.volume) + "," +
           std::to_string(r.pan);
    }
    return s;
  }
};

#endif
