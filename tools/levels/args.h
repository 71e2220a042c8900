// Command-line values of the orvane-levels subcommands.
#ifndef ARGS_H
#define ARGS_H

#include <cstdint>

// A whole decimal number in lo..hi, nothing before or after it.
bool parse_long(const char *s, long lo, long hi, long *out);
// A whole decimal number 0..2^64-1.
bool parse_u64(const char *s, uint64_t *out);
// A number of seconds above 0, at most a million.
bool parse_seconds(const char *s, double *out);
// The worker threads to use by default: one per core.
int default_jobs();

#endif
