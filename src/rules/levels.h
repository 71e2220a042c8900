// The level file and the list of levels read from it.
#ifndef LEVELS_H
#define LEVELS_H

#include <cstdio>
#include <vector>
#include "game.h"

struct LEVEL {
  unsigned char grid[BOARD_CELLS];
  int tile_count[TILE_KINDS];
  LEVEL *next;
  LEVEL *prev;
};

// Reads the whole file into a list in file order and returns its head (NULL when the file cannot be
// opened or holds no complete level); *count is the number of levels in the list. Never reports.
LEVEL *load_levels(const char *filename, int *count);
// Frees the whole list from any of its records; NULL does nothing.
void unload_levels(LEVEL *level);

// What the level checker needs to know about a read: the game reads exactly the same way, through
// read_levels with no report.
//
// The file is a stream of blank-separated words (blanks: space, tab, line feed, carriage return,
// vertical tab, form feed). A level is 15 rows of exactly 20 cell characters, each row taken as the
// next run of up to 20 non-blank characters (so a longer run goes on as the next row), then 13
// counts, each a non-blank label character thrown away and a decimal number (blanks and a sign
// allowed before it). Reading stops at the first thing that does not fit; the level being read then
// is dropped, all earlier ones are kept.

enum LEVEL_STOP {
  LEVEL_STOP_END,             // end of file where a level would begin: the normal end
  LEVEL_STOP_NO_MEMORY,       // a record could not be allocated
  LEVEL_STOP_ROW_MISSING,     // end of file before a row of a level already begun
  LEVEL_STOP_ROW_SHORT,       // a row of fewer than 20 characters (length)
  LEVEL_STOP_UPPER_CASE,      // a row holds an upper-case letter (character, where)
  LEVEL_STOP_BAD_CHARACTER,   // a row holds a character that is no cell (character, where)
  LEVEL_STOP_COUNT_MISSING,   // end of file before a count's label or its number
  LEVEL_STOP_COUNT_MALFORMED  // a count's label is not followed by a number (character, where)
};

enum LEVEL_PART {
  LEVEL_PART_NONE,   // the stop is not inside a row or a count (end of file, no memory)
  LEVEL_PART_ROW,    // index is the row, 0..14
  LEVEL_PART_COUNT   // index is the tile kind of the count, 0..12
};

// A place in the file: line and column from 1, a column being one byte (a tab counts as one).
struct LEVEL_POS {
  int line;
  int column;
};

// Where one level's parts stand in the file, and what it said before the border was forced.
struct LEVEL_INFO {
  LEVEL_POS row[BOARD_H];              // first character of each row
  bool row_joined[BOARD_H];            // the row follows the previous word with no blank between
                                       // (the rest of a run longer than 20, or glued to a count)
  LEVEL_POS count[TILE_KINDS];         // the label character of each count
  unsigned char label[TILE_KINDS];     // and that character
  LEVEL_POS number[TILE_KINDS];        // the first character of each count's number (sign or digit)
  bool count_clamped[TILE_KINDS];      // the number did not fit an int and was clamped to its range
  unsigned char raw[BOARD_CELLS];      // cell codes as written, border included
};

struct LEVEL_REPORT {
  LEVEL_STOP stop;
  int level;                 // 0-based index of the level being read at the stop (= levels loaded)
  LEVEL_PART part;
  int index;                 // the row or the count at the stop
  LEVEL_POS where;           // the offending word, character or number; at end of file, the end
  int length;                // ROW_SHORT: characters in the row
  int character;             // UPPER_CASE, BAD_CHARACTER, COUNT_MALFORMED: the byte found (0..255)
  std::vector<LEVEL_INFO> levels;  // one per level loaded, in file order
  LEVEL_INFO partial;        // what was read of the dropped level (rows and counts before the stop)
};

// Reads levels from an open stream, as load_levels does, up to where reading stops (the stream is
// left open, possibly one character further on). report may be NULL; otherwise it is filled in full.
LEVEL *read_levels(FILE *file, int *count, LEVEL_REPORT *report);

// The board alphabet: one character for each cell code 0..25, as boards are written in the level
// file, in traces and in tests. The first 13, the tile kinds, are the level file's cell characters;
// the rest only a running board shows (held balls, a filled hole, explosions and detonations by
// phase).
inline constexpr char BOARD_ALPHABET[CELL_CODES + 1] = ".#%/\\*^xolrudLRUDO01234567";

// Cell code of a level-file character, or -1 for a character that is no cell; and back
// (the character of a code 0..12, or 0 for any other code).
int level_cell_code(int character);
char level_cell_char(int code);

// The same over the whole board alphabet: any cell code 0..25.
int board_cell_code(int character);
char board_cell_char(int code);

// A board written as BOARD_H rows of BOARD_W board characters, top row first, into grid. False,
// with grid left partly filled, when a row is short or long or holds a character that is no cell.
bool grid_from_rows(const char *const rows[BOARD_H], unsigned char *grid);

#endif
