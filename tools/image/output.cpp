// Files written under a temporary name and renamed into place, or written directly as a stream.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

// The temporary files being written, for the handler that removes them when a signal ends the
// program; filled and cleared with those signals blocked.
constexpr int TEMP_SLOTS = 8;
static char temp_names[TEMP_SLOTS][PATH_MAX];
static volatile sig_atomic_t temp_used[TEMP_SLOTS];

static const int CAUGHT[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int N_CAUGHT = sizeof CAUGHT / sizeof CAUGHT[0];
static struct sigaction previous[N_CAUGHT];

static void remove_temps_and_end(int sig)
{
  for (int i = 0; i < TEMP_SLOTS; i++)
    if (temp_used[i]) unlink(temp_names[i]);
  // The signal again, as it was handled before: it ends the program as it would have.
  for (int i = 0; i < N_CAUGHT; i++)
    if (CAUGHT[i] == sig) sigaction(sig, &previous[i], nullptr);
  raise(sig);
}

static void install_handlers()
{
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = remove_temps_and_end;
  sigemptyset(&sa.sa_mask);
  for (int sig : CAUGHT) sigaddset(&sa.sa_mask, sig);
  for (int i = 0; i < N_CAUGHT; i++) {
    sigaction(CAUGHT[i], nullptr, &previous[i]);
    // A signal ignored (as under nohup) stays ignored.
    if (!(previous[i].sa_flags & SA_SIGINFO) && previous[i].sa_handler == SIG_IGN) continue;
    sigaction(CAUGHT[i], &sa, nullptr);
  }
  // Past the file size limit a write then fails with EFBIG, which is reported, instead of the
  // signal ending the program with its temporary file left behind.
  signal(SIGXFSZ, SIG_IGN);
}

static void block_caught(bool block, sigset_t *old)
{
  if (block) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : CAUGHT) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, old);
  } else {
    sigprocmask(SIG_SETMASK, old, nullptr);
  }
}

static void release_slot(OUTPUT_FILE *out, bool remove_file)
{
  sigset_t old;
  block_caught(true, &old);
  if (remove_file) unlink(out->temp.c_str());
  if (out->slot >= 0) temp_used[out->slot] = 0;
  block_caught(false, &old);
  out->slot = -1;
  out->temp.clear();
}

static mode_t current_umask()
{
  mode_t m = umask(0);
  umask(m);
  return m;
}

static bool refuse(const OUTPUT_FILE *out, const std::string &what, std::string *why)
{
  if (why) *why = "cannot write " + out->path + ": " + what;
  return false;
}

bool output_open(OUTPUT_FILE *out, const char *path, std::string *why)
{
  *out = OUTPUT_FILE();
  out->path = out->target = path;
  struct stat st, link;
  bool exists = stat(path, &st) == 0;
  if (!exists && errno != ENOENT) return refuse(out, strerror(errno), why);
  if (exists && S_ISDIR(st.st_mode)) return refuse(out, "it is a directory", why);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe (/dev/stdout among them): written as it is, never made, replaced or
    // removed.
    out->fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (out->fd < 0) return refuse(out, strerror(errno), why);
    return true;
  }
  // A symbolic link stays: the file it names is the one replaced (or made).
  if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
    char *real = exists ? realpath(path, nullptr) : nullptr;
    if (!real) return refuse(out, exists ? strerror(errno) : "it is a symbolic link to nothing", why);
    out->target = real;
    free(real);
  }

  size_t slash = out->target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : out->target.substr(0, slash);
  std::string name = slash == std::string::npos ? out->target : out->target.substr(slash + 1);
  std::string temp = dir + "/." + name.substr(0, 200) + ".XXXXXX";
  if (temp.size() >= PATH_MAX) return refuse(out, strerror(ENAMETOOLONG), why);
  install_handlers();
  sigset_t old;
  block_caught(true, &old);
  int fd = mkostemp(&temp[0], O_CLOEXEC);
  int error = errno;
  if (fd >= 0) {
    for (int i = 0; i < TEMP_SLOTS; i++)
      if (!temp_used[i]) {
        std::memcpy(temp_names[i], temp.c_str(), temp.size() + 1);
        temp_used[i] = 1;
        out->slot = i;
        break;
      }
  }
  block_caught(false, &old);
  if (fd < 0) return refuse(out, "cannot make a file in " + dir + ": " + strerror(error), why);
  out->fd = fd;
  out->temp = temp;
  // The mode of the file replaced, or of a file made as usual; mkstemp's is the owner's alone.
  if (fchmod(fd, exists ? st.st_mode & 07777 : 0666 & ~current_umask()) != 0) {
    error = errno;
    output_abandon(out);
    return refuse(out, strerror(error), why);
  }
  return true;
}

void output_write(OUTPUT_FILE *out, const void *data, size_t size)
{
  const char *p = static_cast<const char *>(data);
  while (size && !out->error) {
    ssize_t n = write(out->fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out->error = n < 0 ? errno : EIO;
      break;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

bool output_commit(OUTPUT_FILE *out, std::string *why)
{
  int error = out->error;
  if (!error && !out->temp.empty() && fsync(out->fd) != 0) error = errno;
  if (close(out->fd) != 0 && !error) error = errno;
  out->fd = -1;
  if (!error && !out->temp.empty()) {
    sigset_t old;
    block_caught(true, &old);
    if (rename(out->temp.c_str(), out->target.c_str()) != 0) {
      error = errno;
    } else {
      if (out->slot >= 0) temp_used[out->slot] = 0;
      out->slot = -1;
      out->temp.clear();
    }
    block_caught(false, &old);
  }
  if (!error) return true;
  if (!out->temp.empty()) release_slot(out, true);
  return refuse(out, strerror(error), why);
}

void output_abandon(OUTPUT_FILE *out)
{
  if (out->fd >= 0) close(out->fd);
  out->fd = -1;
  if (!out->temp.empty()) release_slot(out, true);
}

static bool same_file(const struct stat &a, const char *path)
{
  struct stat b;
  return stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool output_is_input(const char *path, const std::vector<std::string> &inputs, std::string *why)
{
  struct stat st;
  if (stat(path, &st) != 0) return false;
  for (const std::string &input : inputs)
    if (same_file(st, input.c_str())) {
      if (why) *why = std::string("will not write over ") + path + ": it is the file read from " + input;
      return true;
    }
  return false;
}

bool output_is_stdout(const char *path)
{
  struct stat st;
  return fstat(STDOUT_FILENO, &st) == 0 && same_file(st, path);
}
