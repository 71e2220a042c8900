// The digits of the game's pixel font and its minus sign: the data file's pictures are lettered
// in this font, and the game prints its numbers in it, so that the status bar has one type style.
#ifndef DIGITS_H
#define DIGITS_H

constexpr int DIGIT_W = 5, DIGIT_H = 7, DIGIT_ADVANCE = 6;

// '0' to '9', then '-'; 5 columns by 7 rows, '#' for ink.
inline constexpr const char *DIGIT_GLYPHS[11][DIGIT_H] = {
  {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
  {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
  {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
  {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
  {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
  {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
  {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
  {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
  {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
  {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
  {".....", ".....", ".....", ".###.", ".....", ".....", "....."},
};

// The glyph of a digit or '-', or nullptr.
inline const char *const *digit_glyph(char c)
{
  if (c >= '0' && c <= '9') return DIGIT_GLYPHS[c - '0'];
  return c == '-' ? DIGIT_GLYPHS[10] : nullptr;
}

#endif
