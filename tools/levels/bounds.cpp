// What one orvane-levels command may take: its memory account and bounded level files.
#include "bounds.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include "levels.h"

// ---- The bound -------------------------------------------------------------------------------

// A control group's limit for this process, version 2 or 1; 0 when none is set.
static size_t cgroup_limit()
{
  // In /proc/self/cgroup the version 2 entry starts with "0::" and the rest is the group's path:
  // "0::/work" leads to /sys/fs/cgroup/work/memory.max.
  std::ifstream groups("/proc/self/cgroup");
  std::string line, path;
  while (std::getline(groups, line))
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  const std::string candidates[] = {"/sys/fs/cgroup" + path + "/memory.max", "/sys/fs/cgroup/memory.max",
                                    "/sys/fs/cgroup/memory/memory.limit_in_bytes"};
  // The first file that holds a usable number wins, with the process's own group ahead of the two
  // general places. A file that cannot be read, or that says "max", passes the question on to the
  // next.
  for (const std::string &file : candidates) {
    std::ifstream in(file);
    std::string value;
    if (!(in >> value) || value == "max") continue;
    char *end;
    errno = 0;
    unsigned long long v = strtoull(value.c_str(), &end, 10);
    // Version 1 writes "no limit" as a huge number.
    if (!errno && !*end && v > 0 && v < (1ull << 60)) return size_t(v);
  }
  return 0;
}

size_t default_memory_bound()
{
  long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  // One gigabyte is assumed when the system does not tell its memory. The limits below can only
  // lower the figure: a 16 GB machine with a 4 GB group limit ends with a bound of 2 GB.
  size_t machine = pages > 0 && page > 0 ? size_t(pages) * size_t(page) : size_t(1) << 30;
  struct rlimit as;
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) machine = std::min<size_t>(machine, as.rlim_cur);
  size_t group = cgroup_limit();
  if (group) machine = std::min(machine, group);
  return std::max(MEMORY_BOUND_LEAST, machine / MEMORY_BOUND_SHARE);
}

bool parse_memory(const char *text, size_t *bytes)
{
  if (*text < '0' || *text > '9') return false;
  char *end;
  errno = 0;
  unsigned long long v = strtoull(text, &end, 10);
  if (errno) return false;
  int shift = 0;
  if (*end == 'K' || *end == 'k') shift = 10;
  else if (*end == 'M' || *end == 'm') shift = 20;
  else if (*end == 'G' || *end == 'g') shift = 30;
  // Only one unit letter is skipped, so "64MB" is refused for the B left over.
  if (shift) end++;
  // The limit is shifted down instead of the value up, so the shift below cannot overflow: with G,
  // 2^50 >> 30 leaves 1048576 as the largest number accepted.
  if (*end || v > (MEMORY_BOUND_MOST >> shift)) return false;
  size_t b = size_t(v) << shift;
  if (b < MEMORY_BOUND_LEAST) return false;
  *bytes = b;
  return true;
}

std::string memory_text(size_t bytes)
{
  static const char *const units[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};
  double v = double(bytes);
  int u = 0;
  // Stops at the last unit, so u stays inside the table however large the number.
  while (v >= 1024 && u < 5) {
    v /= 1024;
    u++;
  }
  char text[32];
  // One decimal is shown only below 10 and only when there is a fraction: 1610612736 gives "1.5
  // GB", 67108864 gives "64 MB".
  if (u == 0) snprintf(text, sizeof text, "%zu bytes", bytes);
  else snprintf(text, sizeof text, v < 10 && v != double(long(v)) ? "%.1f %s" : "%.0f %s", v, units[u]);
  return text;
}

// True means only that the option was recognised, even with a bad value. *bad is never cleared
// here, so the caller sets it to false first and looks at it after a true result.
bool memory_option(const char *command, int argc, char **argv, int *i, bool *bad)
{
  if (strcmp(argv[*i], "--max-memory") != 0) return false;
  size_t bytes = 0;
  if (*i + 1 >= argc || !parse_memory(argv[*i + 1], &bytes)) {
    fprintf(stderr, "orvane-levels %s: --max-memory needs a size from 1M to 1048576G, "
                    "as bytes or with K, M or G\n", command);
    *bad = true;
  } else {
    set_memory_bound(bytes);
  }
  ++*i;
  return true;
}

// ---- The account -----------------------------------------------------------------------------

static std::atomic<size_t> bound{default_memory_bound()};
// Bytes held now, by all threads together; each take or add needs an equal memory_give_back.
static std::atomic<size_t> in_use{0};
static std::atomic<size_t> peak{0};

static void note_peak(size_t now)
{
  size_t p = peak.load();
  // A failed exchange reloads p with the current peak, so the loop ends when this thread's figure
  // is stored or another thread has recorded one at least as high.
  while (now > p && !peak.compare_exchange_weak(p, now)) {
  }
}

void set_memory_bound(size_t bytes)
{
  bound = bytes;
}

size_t memory_bound()
{
  return bound;
}

bool memory_take(size_t bytes)
{
  size_t now = in_use.load();
  for (;;) {
    size_t b = bound;
    // Compared by subtraction, since now + bytes could wrap. With a bound of 100 and 70 in use, 30
    // more is granted (70 > 70 is false) and 40 is refused (70 > 60).
    if (b && (bytes > b || now > b - bytes)) return false;
    // Test and addition count as one step: if another thread changed in_use meanwhile, now is
    // reloaded and the bound is tested again.
    if (in_use.compare_exchange_weak(now, now + bytes)) break;
  }
  note_peak(now + bytes);
  return true;
}

void memory_add(size_t bytes)
{
  note_peak(in_use += bytes);
}

void memory_give_back(size_t bytes)
{
  // The count is unsigned, so giving back more than was taken would wrap it to a huge value and
  // make memory_take refuse.
  in_use -= bytes;
}

bool memory_over()
{
  size_t b = bound;
  // Holding exactly the bound is not over it, in agreement with memory_take.
  return b && in_use.load() > b;
}

size_t memory_in_use()
{
  return in_use;
}

size_t memory_peak()
{
  return peak;
}

// ---- Level files -----------------------------------------------------------------------------

namespace {

// The state behind the stream that open_level_file returns. It owns file, but cut belongs to the
// caller and must live as long as the stream is read.
struct BOUNDED_FILE {
  FILE *file;
  size_t left;  // bytes still to give
  bool *cut;
};

ssize_t bounded_read(void *cookie, char *buffer, size_t size)
{
  BOUNDED_FILE *b = static_cast<BOUNDED_FILE *>(cookie);
  if (b->left == 0) {
    // The end as the reader sees it; cut only when the file had more.
    int c = getc(b->file);
    // One byte beyond the limit is tried, so that a file ending exactly at the limit is not
    // reported as cut.
    if (c != EOF) *b->cut = true;
    return 0;
  }
  size_t n = fread(buffer, 1, std::min(size, b->left), b->file);
  b->left -= n;
  // Bytes read before an error are handed over first; the error flag stays set, so a later read
  // that gets nothing reports it.
  if (n == 0 && ferror(b->file)) return -1;
  return ssize_t(n);
}

// Called by fclose on the outer stream, so that one call closes the real file and frees the
// cookie.
int bounded_close(void *cookie)
{
  BOUNDED_FILE *b = static_cast<BOUNDED_FILE *>(cookie);
  int r = fclose(b->file);
  delete b;
  return r;
}

}  // namespace

FILE *open_level_file(const char *path, bool *cut)
{
  *cut = false;
  FILE *file = fopen(path, "r");
  if (!file) return nullptr;
  // Read straight into the reader's buffer: no second buffer in between.
  setvbuf(file, nullptr, _IONBF, 0);
  size_t b = memory_bound();
  // With a bound of 64 MB, 2 MB of text can be read; without a bound, SIZE_MAX stands for no
  // limit.
  BOUNDED_FILE *cookie = new BOUNDED_FILE{file, b ? b / LEVEL_TEXT_SHARE : SIZE_MAX, cut};
  cookie_io_functions_t io = {bounded_read, nullptr, nullptr, bounded_close};
  FILE *stream = fopencookie(cookie, "r", io);
  if (!stream) {
    // Without a stream bounded_close will never run, so both are released here, and errno is kept
    // from being changed by fclose.
    int e = errno;
    fclose(file);
    delete cookie;
    errno = e;
  }
  return stream;
}

LEVEL *load_level_file(const char *path, int *count, bool *cut)
{
  *count = 0;
  FILE *f = open_level_file(path, cut);
  if (!f) return nullptr;
  // NULL here means that no level loaded, while the NULL above means that the file did not open.
  // The caller unloads the list.
  LEVEL *first = read_levels(f, count, nullptr);
  fclose(f);
  return first;
}

void say_level_file_cut(const char *command, const char *path)
{
  // Both figures come from the bound as it is now, so they fit the reading only if it has not been
  // changed since the file was opened.
  fprintf(stderr, "orvane-levels %s: %s is larger than the memory bound lets it read (%s of text at %s; "
                  "--max-memory sets the bound): reading stopped there\n",
          command, path, memory_text(memory_bound() / LEVEL_TEXT_SHARE).c_str(), memory_text(memory_bound()).c_str());
}
