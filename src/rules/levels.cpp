// The level file: reading it into the list of levels, and freeing the list.
#include "levels.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

static_assert(sizeof BOARD_ALPHABET == CELL_CODES + 1, "one character per cell code");

int board_cell_code(int character)
{
  if (character <= 0 || character > 255) return -1;
  const char *p = strchr(BOARD_ALPHABET, character);
  return p ? int(p - BOARD_ALPHABET) : -1;
}

char board_cell_char(int code)
{
  return code >= 0 && code < CELL_CODES ? BOARD_ALPHABET[code] : 0;
}

int level_cell_code(int character)
{
  int code = board_cell_code(character);
  return code < TILE_KINDS ? code : -1;
}

char level_cell_char(int code)
{
  return code >= 0 && code < TILE_KINDS ? BOARD_ALPHABET[code] : 0;
}

bool grid_from_rows(const char *const rows[BOARD_H], unsigned char *grid)
{
  for (int y = 0; y < BOARD_H; y++) {
    if (!rows[y] || strlen(rows[y]) != BOARD_W) return false;
    for (int x = 0; x < BOARD_W; x++) {
      int code = board_cell_code((unsigned char)rows[y][x]);
      if (code < 0) return false;
      grid[x + BOARD_W * y] = (unsigned char)code;
    }
  }
  return true;
}

// One character of look-ahead with its place in the file.
struct SCANNER {
  FILE *file;
  int c;          // the character under the cursor, EOF at the end
  LEVEL_POS pos;  // where c stands
};

static void scanner_start(SCANNER *s, FILE *file)
{
  s->file = file;
  s->c = getc(file);
  s->pos = {1, 1};
}

static void advance(SCANNER *s)
{
  if (s->c == '\n') {
    s->pos.line++;
    s->pos.column = 1;
  } else if (s->c != EOF) {
    s->pos.column++;
  }
  s->c = getc(s->file);
}

// The blanks of the C locale, as the formatted reading of the standard library skips them.
static bool is_blank(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips blanks; tells whether there were any.
static bool skip_blanks(SCANNER *s)
{
  bool skipped = false;
  while (is_blank(s->c)) {
    advance(s);
    skipped = true;
  }
  return skipped;
}

// Why a row or a count could not be read, and where.
struct FAULT {
  LEVEL_STOP stop;
  LEVEL_POS where;
  int length;
  int character;
};

// One row: up to 20 non-blank characters after any blanks, valid only as exactly 20 cell characters.
static bool read_row(SCANNER *s, unsigned char *cells, LEVEL_POS *start, bool *joined, FAULT *fault)
{
  *joined = !skip_blanks(s);
  *start = s->pos;
  if (s->c == EOF) {
    *fault = {LEVEL_STOP_ROW_MISSING, s->pos, 0, 0};
    return false;
  }
  char word[BOARD_W];
  LEVEL_POS where[BOARD_W];
  int n = 0;
  while (n < BOARD_W && s->c != EOF && !is_blank(s->c)) {
    word[n] = char(s->c);
    where[n] = s->pos;
    n++;
    advance(s);
  }
  for (int i = 0; i < n; i++) {
    int ch = (unsigned char)word[i];
    int code = level_cell_code(ch);
    if (code < 0) {
      LEVEL_STOP why = ch >= 'A' && ch <= 'Z' ? LEVEL_STOP_UPPER_CASE : LEVEL_STOP_BAD_CHARACTER;
      *fault = {why, where[i], n, ch};
      return false;
    }
    cells[i] = (unsigned char)code;
  }
  if (n < BOARD_W) {
    *fault = {LEVEL_STOP_ROW_SHORT, *start, n, 0};
    return false;
  }
  return true;
}

// One count: a non-blank label thrown away, then a decimal number with optional blanks and sign.
// A number beyond the range of an int is clamped to it.
static bool read_count(SCANNER *s, int *value, LEVEL_POS *label, unsigned char *label_char, LEVEL_POS *number,
                       bool *clamped, FAULT *fault)
{
  skip_blanks(s);
  *label = s->pos;
  if (s->c == EOF) {
    *fault = {LEVEL_STOP_COUNT_MISSING, s->pos, 0, 0};
    return false;
  }
  *label_char = (unsigned char)s->c;
  advance(s);
  skip_blanks(s);
  *number = s->pos;
  bool negative = false;
  if (s->c == '+' || s->c == '-') {
    negative = s->c == '-';
    advance(s);
  }
  if (s->c == EOF) {
    *fault = {LEVEL_STOP_COUNT_MISSING, s->pos, 0, 0};
    return false;
  }
  if (s->c < '0' || s->c > '9') {
    *fault = {LEVEL_STOP_COUNT_MALFORMED, s->pos, 0, s->c};
    return false;
  }
  long long v = 0;
  const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
  *clamped = false;
  while (s->c >= '0' && s->c <= '9') {
    v = v * 10 + (s->c - '0');
    if (v > limit) {
      v = limit;
      *clamped = true;
    }
    advance(s);
  }
  *value = int(negative ? -v : v);
  return true;
}

static void force_border(unsigned char *grid)
{
  for (int x = 0; x < BOARD_W; x++) {
    grid[x] = CELL_WALL;
    grid[x + BOARD_W * (BOARD_H - 1)] = CELL_WALL;
  }
  for (int y = 0; y < BOARD_H; y++) {
    grid[BOARD_W * y] = CELL_WALL;
    grid[BOARD_W * y + BOARD_W - 1] = CELL_WALL;
  }
}

// Reads one level into level and info; false with the fault where it stops.
static bool read_level(SCANNER *s, LEVEL *level, LEVEL_INFO *info, LEVEL_PART *part, int *index,
                       FAULT *fault)
{
  *part = LEVEL_PART_ROW;
  for (*index = 0; *index < BOARD_H; ++*index) {
    int k = *index;
    if (!read_row(s, level->grid + BOARD_W * k, &info->row[k], &info->row_joined[k], fault))
      return false;
  }
  *part = LEVEL_PART_COUNT;
  for (*index = 0; *index < TILE_KINDS; ++*index) {
    int k = *index;
    if (!read_count(s, &level->tile_count[k], &info->count[k], &info->label[k], &info->number[k],
                    &info->count_clamped[k], fault))
      return false;
  }
  return true;
}

LEVEL *read_levels(FILE *file, int *count, LEVEL_REPORT *report)
{
  *count = 0;
  if (report) report->levels.clear();
  LEVEL *head = nullptr;
  LEVEL **link = &head;
  LEVEL *last = nullptr;
  SCANNER s;
  scanner_start(&s, file);
  LEVEL_INFO info;
  FAULT fault{};
  LEVEL_PART part = LEVEL_PART_NONE;
  int index = 0;
  for (;;) {
    memset(&info, 0, sizeof info);
    LEVEL *level = (LEVEL *)malloc(sizeof(LEVEL));
    if (!level) {
      fault = {LEVEL_STOP_NO_MEMORY, s.pos, 0, 0};
      part = LEVEL_PART_NONE;
      index = 0;
      break;
    }
    memset(level, 0, sizeof *level);
    if (!read_level(&s, level, &info, &part, &index, &fault)) {
      memcpy(info.raw, level->grid, sizeof info.raw);
      free(level);
      // Running out of file before the first row of a level is the normal end.
      if (fault.stop == LEVEL_STOP_ROW_MISSING && part == LEVEL_PART_ROW && index == 0) {
        fault.stop = LEVEL_STOP_END;
        part = LEVEL_PART_NONE;
      }
      break;
    }
    memcpy(info.raw, level->grid, sizeof info.raw);
    force_border(level->grid);
    if (report) {
      try {
        report->levels.push_back(info);
      } catch (const std::bad_alloc &) {
        free(level);
        fault = {LEVEL_STOP_NO_MEMORY, s.pos, 0, 0};
        part = LEVEL_PART_NONE;
        index = 0;
        break;
      }
    }
    level->prev = last;
    level->next = nullptr;
    *link = level;
    link = &level->next;
    last = level;
    ++*count;
  }
  if (report) {
    report->stop = fault.stop;
    report->level = *count;
    report->part = part;
    report->index = index;
    report->where = fault.where;
    report->length = fault.length;
    report->character = fault.character;
    report->partial = info;
  }
  return head;
}

LEVEL *load_levels(const char *filename, int *count)
{
  *count = 0;
  FILE *file = fopen(filename, "r");
  if (!file) return nullptr;
  LEVEL *head = read_levels(file, count, nullptr);
  fclose(file);
  return head;
}

void unload_levels(LEVEL *level)
{
  if (!level) return;
  LEVEL *before = level->prev;
  while (before) {
    LEVEL *prev = before->prev;
    free(before);
    before = prev;
  }
  while (level) {
    LEVEL *next = level->next;
    free(level);
    level = next;
  }
}
