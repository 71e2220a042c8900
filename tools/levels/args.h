// Command-line values of the orvane-levels subcommands.
#ifndef ARGS_H
#define ARGS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "play.h"

// A whole decimal number in lo..hi, nothing before or after it.
bool parse_long(const char *s, long lo, long hi, long *out);
// A whole decimal number 0..2^64-1.
bool parse_u64(const char *s, uint64_t *out);
// A number of seconds above 0, at most a million.
bool parse_seconds(const char *s, double *out);
// A decimal number in lo..hi.
bool parse_number(const char *s, double lo, double hi, double *out);
// The worker threads to use by default: one per core.
int default_jobs();

// One --place argument: the text as given, and the editor's click it stands for: cell x, y with
// tile kind kind.
struct PLACE_ARG {
  const char *text;
  int x, y, kind;
};
// "X,Y,K" with K a tile kind's level-file character, '.' being the eraser.
bool parse_place(const char *text, PLACE_ARG *place);

// The level that FILE and --level N name, for the subcommand called command: the level, with the
// whole list in *levels to unload; NULL after saying why on stderr.
LEVEL *open_level(const char *command, const char *file, int number, LEVEL **levels, int *n_levels);

// Makes the placements on the play state as the editor's clicks would; false after saying on
// stderr which one was refused and why.
bool make_placements(const char *command, PLAY_STATE *ps, const std::vector<PLACE_ARG> &places);

#endif
