// Checks orvane.dat before Allegro loads it: the library crashes on files that lie about themselves.
#ifndef DATCHECK_H
#define DATCHECK_H

#include <cstddef>

// 0 when the file is safe to hand to load_datafile and holds the game's objects with the right
// types; non-zero otherwise, with a one-line reason in why (always terminated when why_size > 0).
int check_datafile(const char *path, char *why, size_t why_size);
int check_datafile_bytes(const unsigned char *data, size_t size, char *why, size_t why_size);

// The type id (as Allegro's DAT_ID builds it) that object index must have; 0 outside 0..80.
unsigned datafile_object_type(int index);

#endif
