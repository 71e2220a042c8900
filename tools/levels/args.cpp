// Command-line values of the orvane-levels subcommands.
#include "args.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <thread>

bool parse_long(const char *s, long lo, long hi, long *out)
{
  char *end;
  errno = 0;
  long v = strtol(s, &end, 10);
  if (errno || end == s || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_u64(const char *s, uint64_t *out)
{
  if (!isdigit(static_cast<unsigned char>(*s))) return false;  // strtoull takes "-1" silently
  char *end;
  errno = 0;
  unsigned long long v = strtoull(s, &end, 10);
  if (errno || *end) return false;
  *out = v;
  return true;
}

bool parse_seconds(const char *s, double *out)
{
  char *end;
  errno = 0;
  double v = strtod(s, &end);
  if (errno || end == s || *end || !(v > 0) || v > 1e6) return false;
  *out = v;
  return true;
}

int default_jobs()
{
  unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}
