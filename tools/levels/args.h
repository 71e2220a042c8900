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

// The command line that run and show share: the level file, --level N and --place X,Y,K, in any
// order among the command's own options.
struct LEVEL_ARGS {
  const char *file = nullptr;
  int level = 1;
  std::vector<PLACE_ARG> places;
};

// What a command's own option was: taken (with *i moved past its value), not one of its own, or
// refused after saying why (usage_error); or the end, with the command's work done (--help).
enum OPTION_RESULT { OPTION_TAKEN, OPTION_UNKNOWN, OPTION_REFUSED, OPTION_END };
typedef OPTION_RESULT (*OWN_OPTION)(void *context, int argc, char **argv, int *i);

// Reads the command line into *args, handing every other option to own; true when the command
// goes on, false with *status to exit with (2 after saying why and the usage on stderr, or 0 at
// OPTION_END).
bool parse_level_args(const char *command, const char *usage, int argc, char **argv, LEVEL_ARGS *args,
                      OWN_OPTION own, void *context, int *status);
// "orvane-levels COMMAND: " and the message (a printf format of one string), then the usage, on
// stderr; returns 2, the status of a bad command line.
int usage_error(const char *command, const char *usage, const char *fmt, const char *arg);

// The level that FILE and --level N name, for the subcommand called command: the level, with the
// whole list in *levels to unload; NULL after saying why on stderr.
LEVEL *open_level(const char *command, const char *file, int number, LEVEL **levels, int *n_levels);

// Makes the placements on the play state as the editor's clicks would; false after saying on
// stderr which one was refused and why.
bool make_placements(const char *command, PLAY_STATE *ps, const std::vector<PLACE_ARG> &places);

#endif
