// Fuzz target: any bytes as a level file; the reader must stop cleanly and leave a sound list.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "levels.h"

// A broken rule ends in abort, because libFuzzer records an input as failing when the process
// dies; the text on stderr tells which rule broke.
static void require(bool ok, const char *what)
{
  if (!ok) {
    fprintf(stderr, "level reader broke: %s\n", what);
    abort();
  }
}

// The cast drops const only because fmemopen takes a plain void pointer; the "r" mode keeps the
// stream from writing to the fuzzer's buffer.
static FILE *open_bytes(const uint8_t *data, size_t size)
{
  // fmemopen refuses a zero-sized buffer.
  return size ? fmemopen((void *)data, size, "r") : fopen("/dev/null", "r");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  FILE *f = open_bytes(data, size);
  if (!f) return 0;
  // Starts at -1 so that a reader that returns without setting the count fails the first check
  // below.
  int count = -1;
  LEVEL_REPORT *report = new LEVEL_REPORT;
  LEVEL *head = read_levels(f, &count, report);
  fclose(f);

  require(count >= 0, "negative count");
  require((head == nullptr) == (count == 0), "head and count disagree");
  require((int)report->levels.size() == count, "report and count disagree");
  require(report->level == count, "report names the wrong level");
  require(report->where.line >= 1 && report->where.column >= 1, "position before the file");
  int n = 0;
  const LEVEL *prev = nullptr;
  // n walks the report's levels in step with the list, so raw[i] is compared for the same level as
  // grid[i].
  for (const LEVEL *l = head; l; l = l->next, n++) {
    require(l->prev == prev, "prev link broken");
    for (int i = 0; i < BOARD_CELLS; i++) {
      int x = i % BOARD_W, y = i / BOARD_W;
      require(l->grid[i] <= CELL_BALL_DOWN, "cell code out of range");
      // Cells run row by row: i = BOARD_W gives x = 0, y = 1, a left border cell.
      if (x == 0 || y == 0 || x == BOARD_W - 1 || y == BOARD_H - 1) require(l->grid[i] == CELL_WALL, "border not wall");
      require(level_cell_code(level_cell_char(report->levels[n].raw[i])) == report->levels[n].raw[i], "raw code");
    }
    prev = l;
  }
  require(n == count, "list length differs from count");

  // The game reads without a report; it must read exactly the same.
  f = open_bytes(data, size);
  if (f) {
    int count2 = -1;
    LEVEL *head2 = read_levels(f, &count2, nullptr);
    fclose(f);
    require(count2 == count, "report changed the count");
    // The walk ends with the shorter list, so it relies on the equal counts required just above.
    for (const LEVEL *a = head, *b = head2; a && b; a = a->next, b = b->next)
      require(!memcmp(a->grid, b->grid, BOARD_CELLS) && !memcmp(a->tile_count, b->tile_count, sizeof a->tile_count),
              "report changed a level");
    unload_levels(head2);
  }
  // Freeing from the middle frees everything (LeakSanitizer checks).
  LEVEL *mid = head;
  // With 5 levels mid stops at the third, with neighbours on both sides; with none it stays null.
  for (int i = 0; i < count / 2; i++) mid = mid->next;
  unload_levels(mid);
  delete report;
  return 0;
}
