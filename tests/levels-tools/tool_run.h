// Test helpers: run orvane-levels with arguments, write scratch level files, build level text.
#ifndef TOOL_RUN_H
#define TOOL_RUN_H

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels.h"
#include "scratch_dir.h"

struct TOOL_OUTPUT {
  int status;          // exit status, -1 when it did not exit normally
  std::string out;     // stdout
  std::string last;    // last line of stdout
};

inline std::string shell_quote(const std::string &s)
{
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

inline TOOL_OUTPUT run_tool(const std::vector<std::string> &args)
{
  std::string cmd = shell_quote(LEVELS_TOOL);
  for (const std::string &a : args) cmd += " " + shell_quote(a);
  cmd += " 2>/dev/null";
  TOOL_OUTPUT r{-1, "", ""};
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::string s = r.out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  size_t nl = s.rfind('\n');
  r.last = nl == std::string::npos ? s : s.substr(nl + 1);
  return r;
}

// A run of orvane-levels as its own process, for what popen cannot give: its stderr, the signal
// that ended it, a limit or a lost privilege set up in the child, a signal sent while it runs.
struct CHILD {
  int status = -1;  // exit status, -1 when a signal ended it
  int signal = 0;   // that signal
  std::string out, err;
};

struct CHILD_OPTIONS {
  std::string stdout_to;              // a file for stdout (/dev/full, say) instead of capturing it
  std::function<void()> before_exec;  // in the child, before the program starts
  std::function<bool()> ready;        // polled while it runs; once true, `signal` is sent
  int signal = 0;
};

inline std::string read_file(const std::string &path)
{
  std::string s;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

inline CHILD run_child(const std::vector<std::string> &args, const CHILD_OPTIONS &options = {})
{
  std::string out_path = options.stdout_to.empty() ? scratch_path("child.out") : options.stdout_to;
  std::string err_path = scratch_path("child.err");
  std::vector<std::string> argv_s = {LEVELS_TOOL};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &a : argv_s) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  CHILD r;
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    // The signal to be sent reaches the program as from a terminal, even where the tests
    // themselves run with it ignored (in the background of a script).
    if (options.signal) signal(options.signal, SIG_DFL);
    if (options.before_exec) options.before_exec();
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return r;
  int st = 0;
  bool sent = false;
  while (waitpid(pid, &st, options.ready ? WNOHANG : 0) == 0) {
    if (!sent && options.ready()) {
      kill(pid, options.signal);
      sent = true;
    }
    usleep(2000);
  }
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  if (options.stdout_to.empty()) r.out = read_file(out_path);
  r.err = read_file(err_path);
  remove(err_path.c_str());
  if (options.stdout_to.empty()) remove(out_path.c_str());
  return r;
}

// Each command line is refused as a usage error: status 2, and nothing on stdout.
inline void expect_usage_errors(const std::vector<std::vector<std::string>> &lines)
{
  for (const std::vector<std::string> &args : lines) {
    SCOPED_TRACE(args.back());
    TOOL_OUTPUT r = run_tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
  }
}

inline std::string scratch_file(const std::string &name, const std::string &text)
{
  std::string path = scratch_path(name);
  FILE *f = fopen(path.c_str(), "wb");
  if (f) {
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  return path;
}

// The line of level `number` in rate's output.
inline std::string line_of(const std::string &out, int number)
{
  std::string head = "level " + std::to_string(number) + ": ";
  size_t at = out.find(head);
  if (at == std::string::npos) return "";
  return out.substr(at, out.find('\n', at) - at);
}

// A level's text from its 15 rows and its count line.
inline std::string level_text(const std::vector<std::string> &rows, const std::string &counts)
{
  std::string s;
  for (const std::string &r : rows) s += r + "\n";
  return s + counts + "\n";
}

// Splits "--place A --place B" (as solve prints it, quotes included) into run's arguments.
inline std::vector<std::string> split_arguments(const std::string &text)
{
  std::vector<std::string> args;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '\'') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) args.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) args.push_back(cur);
  return args;
}

struct CELL_CHAR {
  int x, y;
  char c;
};

// An open board: border walls, empty inside; then the given cells (board characters).
inline std::vector<std::string> board(const std::vector<CELL_CHAR> &cells)
{
  std::string wall(1, board_cell_char(CELL_WALL)), floor(1, board_cell_char(CELL_EMPTY));
  std::vector<std::string> rows(BOARD_H, wall);
  for (int x = 1; x < BOARD_W - 1; x++)
    for (int y = 1; y < BOARD_H - 1; y++) rows[y] += floor;
  for (int y = 1; y < BOARD_H - 1; y++) rows[y] += wall;
  rows[0] = rows[BOARD_H - 1] = std::string(BOARD_W, board_cell_char(CELL_WALL));
  for (const CELL_CHAR &c : cells) rows[c.y][c.x] = c.c;
  return rows;
}

// The count line with the given kinds' stock ("/1" one deflector, "/-" endless), every other kind
// 0, each count labelled with its kind's character.
inline std::string counts(const std::string &stock)
{
  std::string s;
  for (int k = 0; k < TILE_KINDS; k++) {
    int n = 0;
    for (size_t i = 0; i + 1 < stock.size(); i += 2)
      if (level_cell_code(static_cast<unsigned char>(stock[i])) == k) n = stock[i + 1] == '-' ? -1 : stock[i + 1] - '0';
    if (k) s += ' ';
    s += level_cell_char(k);
    s += ' ' + std::to_string(n);
  }
  return s;
}

#endif
