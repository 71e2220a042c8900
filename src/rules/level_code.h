// A level as a short text for a link: the page reads it from #level=CODE, orvane-levels link
// writes it. The format is described in readme.txt ("LEVELS AS LINKS").
#ifndef LEVEL_CODE_H
#define LEVEL_CODE_H

#include <string>
#include <vector>

#include "levels.h"

// The version this build writes and the only one it reads; the code's first character.
constexpr int LEVEL_CODE_VERSION = 1;
// No code of this version is longer; anything longer is refused before it is decoded.
constexpr int LEVEL_CODE_MAX_LENGTH = 512;

// The code of a level as loaded: its inner 18 x 13 cells (the border is always wall) and its 13
// counts.
std::string level_code_encode(const LEVEL &level);

// The level of a code, its border walls and its counts, with next and prev cleared. False with a
// one-line reason in why (for the player: it starts "the level code ...") and level untouched
// when the code is not one this build wrote.
bool level_code_decode(const std::string &code, LEVEL *level, std::string *why);

// The code around a body of bytes: the version, the body and its checksum. The encoder's last
// step; tests use it to build codes whose body is wrong but whose checksum is right.
std::string level_code_wrap(const std::vector<unsigned char> &body);

#endif
