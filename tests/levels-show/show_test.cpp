// orvane-levels show: the PNG is the editor's frame as the renderer draws it in memory; the GIF
// holds a frame per tick of the run as run counts them, each the game's own frame, the last one
// showing the outcome.
#include "datids.h"
#include "desktop_frame.h"
#include "image_decode.h"
#include "levels.h"
#include "media.h"
#include "play.h"
#include "timeloop.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Allegro without a display and the real data file, once for the whole program.
class ShowEnvironment : public testing::Environment {
public:
  void SetUp() override
  {
    ASSERT_TRUE(start_headless());
    char why[256];
    ASSERT_TRUE(open_media(ORVANE_DAT, why, sizeof why)) << why;
  }
  void TearDown() override
  {
    close_media();
    stop_headless();
  }
};
testing::Environment *const show_env = testing::AddGlobalTestEnvironment(new ShowEnvironment);

// Two levels. Level 1: a ball two cells left of a hole, a wall and a bomb by themselves (the bomb
// swells and shrinks with the clock), and a stock of the eraser, walls, pits and bombs. Level 2: the same ball facing a wall, so that it rolls to and fro for ever.
const char *const fixture =
  "####################\n"
  "#..................#\n"
  "#..................#\n"
  "#...r.o............#\n"
  "#..................#\n"
  "#.........#........#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..............*...#\n"
  "#..................#\n"
  "####################\n"
  ". 1 # 2 % 0 / 0 \\ 0 * 1 ^ 0 x 1 o 0 l 0 r 0 u 0 d 0\n"
  "####################\n"
  "#..................#\n"
  "#..................#\n"
  "#...r.....#...o....#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "#..................#\n"
  "####################\n"
  ". 0 # 1 % 0 / 0 \\ 0 * 0 ^ 0 x 0 o 0 l 0 r 0 u 0 d 0\n";

struct PLACE {
  int x, y;
  char kind;
};

std::vector<std::string> place_args(const std::vector<PLACE> &places)
{
  std::vector<std::string> args;
  for (const PLACE &p : places) {
    args.push_back("--place");
    args.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," + p.kind);
  }
  return args;
}

std::vector<std::string> show_args(const std::string &file, int level, const std::vector<PLACE> &places,
                                   const std::vector<std::string> &picture)
{
  std::vector<std::string> args = {"show", file, "--level", std::to_string(level), "--dat", ORVANE_DAT};
  for (const std::string &a : place_args(places)) args.push_back(a);
  args.insert(args.end(), picture.begin(), picture.end());
  return args;
}

bool exists(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The play state of the editor on that level after those clicks, as a player would leave it.
struct EDITOR {
  LEVEL *levels = nullptr;
  PLAY_STATE ps;

  EDITOR(const std::string &file, int level, const std::vector<PLACE> &places)
  {
    int n = 0;
    levels = load_levels(file.c_str(), &n);
    if (!levels) return;
    LEVEL *l = levels;
    for (int i = 1; i < level; i++) l = l->next;
    init_play_state(&ps, levels, n);
    ps.level = l;
    ps.level_number = ps.max_level = level;
    init_level(&ps);
    for (const PLACE &p : places) {
      set_current_tile(&ps, level_cell_code(p.kind));
      EXPECT_EQ(edit_cell(&ps, p.x, p.y), EDIT_DONE);
    }
  }
  ~EDITOR()
  {
    if (ps.game) destroy_game(ps.game);
    unload_levels(levels);
  }
};

// The buffer's pixels, as indices and as the RGB a PNG of the palette shows.
std::vector<unsigned char> frame_indices()
{
  std::vector<unsigned char> px(640 * 480);
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) px[y * 640 + x] = static_cast<unsigned char>(buffer->line[y][x]);
  return px;
}

std::vector<unsigned char> frame_rgb()
{
  const RGB *pal = static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat);
  std::vector<unsigned char> rgb;
  for (unsigned char c : frame_indices()) {
    rgb.push_back(static_cast<unsigned char>(pal[c].r << 2 | pal[c].r >> 4));
    rgb.push_back(static_cast<unsigned char>(pal[c].g << 2 | pal[c].g >> 4));
    rgb.push_back(static_cast<unsigned char>(pal[c].b << 2 | pal[c].b >> 4));
  }
  return rgb;
}

// Whether the frame shows picture id at x, y (its transparent pixels aside).
bool shows(const std::vector<unsigned char> &frame, int id, int x, int y)
{
  BITMAP *b = static_cast<BITMAP *>(dat[id].dat);
  for (int j = 0; j < b->h; j++)
    for (int i = 0; i < b->w; i++)
      if (b->line[j][i] != 0 && frame[(y + j) * 640 + x + i] != b->line[j][i]) return false;
  return true;
}

int count_differences(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b)
{
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
  return n;
}

TEST(ShowPng, IsTheEditorFrameOfTheEditedLevel)
{
  std::string file = scratch_file("levels.txt", fixture);
  struct CASE {
    const char *name;
    int level;
    std::vector<PLACE> places;
  } cases[] = {
    {"as loaded", 1, {}},
    {"a wall placed, the stock down by one", 1, {{8, 5, '#'}}},
    {"the lone wall erased, then walls and a pit: stock used up, selection moved on",
     1, {{10, 5, '.'}, {8, 5, '#'}, {8, 6, '#'}, {5, 3, 'x'}}},
    {"the second level, its previous-level button lit", 2, {{8, 8, '#'}}},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = scratch_path("show.png");
    remove(out.c_str());
    TOOL_OUTPUT r = run_tool(show_args(file, c.level, c.places, {"--png", out}));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.last, out + ": 640x480");

    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    std::string why;
    ASSERT_TRUE(read_png_rgb(out, &w, &h, &rgb, &why)) << why;
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);

    EDITOR editor(file, c.level, c.places);
    ASSERT_NE(editor.levels, nullptr);
    logic_time = 0;
    draw_the_frame(&editor.ps);
    EXPECT_EQ(count_differences(rgb, frame_rgb()), 0);
  }
}

// The frames the game draws for the run from that editor, one a tick (or every third tick and
// the last), after each logic step as the game's loop does.
std::vector<std::vector<unsigned char>> game_frames(EDITOR &editor, int ticks, bool fast)
{
  PLAY_STATE &ps = editor.ps;
  ps.game = create_game(ps.grid);
  if (fast) ps.flags |= PLAY_FAST;
  std::vector<std::vector<unsigned char>> frames;
  logic_time = 0;
  for (int tick = 1; tick <= ticks; tick++) {
    update_the_game(&ps);
    logic_time++;
    if (fast && tick % 3 != 0 && tick != ticks) continue;
    draw_the_frame(&ps);
    frames.push_back(frame_indices());
  }
  return frames;
}

TEST(ShowGif, HoldsAFrameATickOfTheRunEndingOnTheOutcome)
{
  std::string file = scratch_file("levels.txt", fixture);
  struct CASE {
    const char *name;
    int level;
    std::vector<PLACE> places;
    std::vector<std::string> options;
    int status_id;      // the status bar's picture on the last frame
    int run_ticks;      // 0: as run decides; else --ticks
  } cases[] = {
    {"solved", 1, {}, {}, DAT_STATUS_SOLVED, 0},
    {"failed into a pit", 1, {{5, 3, 'x'}}, {}, DAT_STATUS_FAILED, 0},
    {"solved at the fast speed", 1, {}, {"--fast"}, DAT_STATUS_SOLVED, 0},
    {"failed at the fast speed", 1, {{5, 3, 'x'}}, {"--fast"}, DAT_STATUS_FAILED, 0},
    {"never decided, 50 ticks of it", 2, {}, {"--ticks", "50"}, DAT_STATUS_RUNNING, 50},
    {"solved long before the ticks asked for", 1, {}, {"--ticks", "70", "--fast"}, DAT_STATUS_SOLVED, 70},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    bool fast = false;
    for (const std::string &o : c.options) fast |= o == "--fast";

    int ticks = c.run_ticks;
    if (!ticks) {
      // The run as orvane-levels run plays and counts it.
      std::vector<std::string> a = {"run", file, "--level", std::to_string(c.level)};
      for (const std::string &p : place_args(c.places)) a.push_back(p);
      TOOL_OUTPUT run = run_tool(a);
      ASSERT_EQ(run.status, 0);
      ASSERT_EQ(sscanf(run.last.c_str(), "%*s at tick %d", &ticks), 1) << run.last;
    }

    std::string out = scratch_path("show.gif");
    remove(out.c_str());
    std::vector<std::string> picture = {"--gif", out};
    picture.insert(picture.end(), c.options.begin(), c.options.end());
    TOOL_OUTPUT r = run_tool(show_args(file, c.level, c.places, picture));
    ASSERT_EQ(r.status, 0) << r.out;
    int frames = fast ? (ticks + 2) / 3 : ticks;
    EXPECT_EQ(r.last, out + ": " + std::to_string(frames) + " frames of " + std::to_string(ticks) + " ticks");

    GIF_MOVIE movie;
    std::string why;
    ASSERT_TRUE(read_gif(out, &movie, true, &why)) << why;
    EXPECT_EQ(movie.w, 640);
    EXPECT_EQ(movie.h, 480);
    EXPECT_TRUE(movie.loops_forever);
    ASSERT_EQ(movie.n_frames, frames);
    for (int i = 0; i < frames; i++) EXPECT_EQ(movie.delays[i], i + 1 < frames ? 2 : 200) << "frame " << i;

    // Every frame the game's own, in its palette.
    const RGB *pal = static_cast<RGB *>(dat[DAT_GAME_PALETTE].dat);
    for (int i = 0; i < 256; i++)
      ASSERT_TRUE(movie.palette[i][0] == (pal[i].r << 2 | pal[i].r >> 4) &&
                  movie.palette[i][1] == (pal[i].g << 2 | pal[i].g >> 4) &&
                  movie.palette[i][2] == (pal[i].b << 2 | pal[i].b >> 4));
    EDITOR editor(file, c.level, c.places);
    std::vector<std::vector<unsigned char>> expected = game_frames(editor, ticks, fast);
    ASSERT_EQ(expected.size(), movie.frames.size());
    for (size_t i = 0; i < expected.size(); i++)
      ASSERT_EQ(count_differences(movie.frames[i], expected[i]), 0) << "frame " << i;

    EXPECT_TRUE(shows(movie.last, c.status_id, 0, 432));
    EXPECT_TRUE(shows(movie.last, fast ? DAT_BUTTON_FAST : DAT_BUTTON_NORMAL, 520, 432));
  }
}

// As in the build tree and an installed game, where the working directory holds no data file.
TEST(Show, FindsTheDataFileBesideTheProgramWithoutBeingTold)
{
  std::string file = scratch_file("levels.txt", fixture), out = scratch_path("found.png");
  remove(out.c_str());
  TOOL_OUTPUT r = run_tool({"show", file, "--png", out});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(exists(out));
}

TEST(Show, RefusesWhatItCannotDrawAndLeavesNoFile)
{
  std::string file = scratch_file("levels.txt", fixture);
  std::string out = scratch_path("refused.gif"), png = scratch_path("refused.png");
  struct CASE {
    const char *name;
    std::vector<std::string> args;
    int status;
  } cases[] = {
    {"no picture asked for", {"show", file}, 2},
    {"both pictures", {"show", file, "--png", png, "--gif", out}, 2},
    {"ticks for a still", {"show", file, "--png", png, "--ticks", "5"}, 2},
    {"no ticks", {"show", file, "--gif", out, "--ticks", "0"}, 2},
    {"no level file", {"show", "--gif", out}, 2},
    {"a level that is not there", {"show", file, "--level", "3", "--gif", out}, 2},
    {"a refused placement", {"show", file, "--place", "0,3,#", "--gif", out}, 2},
    {"stock used up", {"show", file, "--place", "8,5,%", "--gif", out}, 2},
    {"a run that never ends", {"show", file, "--level", "2", "--gif", out}, 2},
    {"no data file", {"show", file, "--dat", scratch_path("none.dat"), "--gif", out}, 1},
    {"a damaged data file", {"show", file, "--dat", file, "--png", png}, 1},
    {"nowhere to write", {"show", file, "--dat", ORVANE_DAT, "--gif", scratch_path("no/dir.gif")}, 1},
  };
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    remove(out.c_str());
    remove(png.c_str());
    TOOL_OUTPUT r = run_tool(c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_FALSE(exists(out));
    EXPECT_FALSE(exists(png));
  }
}

// What a directory holds: each name with its type, and a regular file's size and a hash of its
// bytes.
std::map<std::string, std::string> holds(const std::string &dir)
{
  std::map<std::string, std::string> files;
  DIR *d = opendir(dir.c_str());
  if (!d) return files;
  while (struct dirent *e = readdir(d)) {
    std::string name = e->d_name, path = dir + "/" + name;
    struct stat st;
    if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0) continue;
    std::string bytes = S_ISREG(st.st_mode) ? read_file(path) : "";
    files[name] = S_ISREG(st.st_mode)    ? "file of " + std::to_string(bytes.size()) + " bytes, hash " +
                                             std::to_string(std::hash<std::string>()(bytes))
                  : S_ISFIFO(st.st_mode) ? "fifo"
                  : S_ISCHR(st.st_mode)  ? "device"
                                         : "other";
  }
  closedir(d);
  return files;
}

// Root passes over a directory's permissions: the child gives up that privilege for good (out of
// the bounding set, so that the program does not get it back), so that a read-only directory is
// one for it too.
void drop_file_privileges()
{
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

// Reads a fifo to its end on a thread of its own, as a viewer at the other end of a pipe would.
struct FIFO_READER {
  std::string path, bytes;
  std::thread thread;
  explicit FIFO_READER(const std::string &p) : path(p)
  {
    thread = std::thread([this] {
      int fd = open(path.c_str(), O_RDONLY);
      char buf[4096];
      ssize_t n;
      while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
      if (fd >= 0) close(fd);
    });
  }
  // After the writer is gone; a writer that never came is stood in for, so that the read ends.
  std::string finish()
  {
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    thread.join();
    return bytes;
  }
};

// Whatever goes wrong, show leaves every file as it was: it writes a picture beside its target and
// renames it into place, never writes over what it reads, writes a device or a pipe as a stream
// without replacing or removing it, and after a failure says why with status 1. Each case runs in
// a directory of its own, compared before and after.
TEST(Show, NeverLosesAFile)
{
  const std::string old_picture = "an older picture, to be kept";
  const bool root = geteuid() == 0;
  enum OUTCOME { WRITTEN, REFUSED, ENDED_BY_SIGNAL };
  struct CASE {
    const char *name;
    const char *out;                          // in the case's directory, or an absolute path
    std::vector<std::string> picture;         // the picture options after --png/--gif OUT
    const char *kind;                         // "--png" or "--gif"
    OUTCOME outcome;
    const char *message;                      // in stderr
    std::function<void(const std::string &dir)> prepare;
    std::function<void()> in_child;
    int signal;
  };
  auto old_file = [&](const char *name) {
    return [=](const std::string &dir) { std::ofstream(dir + "/" + name) << old_picture; };
  };
  const CASE cases[] = {
    {"the level file", "levels.txt", {}, "--png", REFUSED, "is the file read from", nullptr, nullptr, 0},
    {"the data file", "game.dat", {}, "--png", REFUSED, "is the file read from", nullptr, nullptr, 0},
    {"a device that is full", "/dev/full", {}, "--png", REFUSED, "No space left on device", nullptr, nullptr, 0},
    {"a device that is full, a GIF", "/dev/full", {"--ticks", "5"}, "--gif", REFUSED, "No space left on device",
     nullptr, nullptr, 0},
    {"a device of our own that is full", "full", {}, "--png", REFUSED, "No space left on device",
     [](const std::string &dir) { mknod((dir + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)); }, nullptr, 0},
    {"a pipe", "pipe", {"--ticks", "5"}, "--gif", WRITTEN, "",
     [](const std::string &dir) { mkfifo((dir + "/pipe").c_str(), 0666); }, nullptr, 0},
    {"an existing picture past the file size limit", "old.png", {}, "--png", REFUSED, "File too large",
     old_file("old.png"), [] {
       struct rlimit small = {4096, 4096};
       setrlimit(RLIMIT_FSIZE, &small);
     }, 0},
    {"an existing picture in a read-only directory", "old.png", {}, "--png", REFUSED, "Permission denied",
     [&](const std::string &dir) {
       old_file("old.png")(dir);
       chmod(dir.c_str(), 0555);
     }, drop_file_privileges, 0},
    {"an existing picture, interrupted", "old.gif", {"--ticks", "100000"}, "--gif", ENDED_BY_SIGNAL, "",
     old_file("old.gif"), nullptr, SIGINT},
    {"an existing picture, terminated", "old.gif", {"--ticks", "100000"}, "--gif", ENDED_BY_SIGNAL, "",
     old_file("old.gif"), nullptr, SIGTERM},
    {"an existing picture replaced", "old.png", {}, "--png", WRITTEN, "",
     [&](const std::string &dir) {
       old_file("old.png")(dir);
       chmod((dir + "/old.png").c_str(), 0640);
     }, nullptr, 0},
  };
  int n = 0;
  for (const CASE &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = scratch_path("case" + std::to_string(++n));
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string levels = scratch_file("case" + std::to_string(n) + "/levels.txt", fixture);
    std::ofstream(dir + "/game.dat", std::ios::binary) << read_file(ORVANE_DAT);
    if (c.prepare) c.prepare(dir);
    std::string out = c.out[0] == '/' ? c.out : dir + "/" + c.out;
    struct stat out_before;
    bool existed = lstat(out.c_str(), &out_before) == 0;
    if (!strcmp(c.name, "a device of our own that is full") && !existed) {
      ASSERT_FALSE(root) << "mknod failed as root";
      continue;  // only root makes devices
    }
    std::map<std::string, std::string> before = holds(dir);

    // Level 2 runs for ever: its GIF takes long enough to be interrupted.
    std::vector<std::string> args = {"show", levels, "--level", c.signal ? "2" : "1", "--dat", dir + "/game.dat",
                                     c.kind, out};
    args.insert(args.end(), c.picture.begin(), c.picture.end());
    CHILD_OPTIONS options;
    options.before_exec = c.in_child;
    if (c.signal) {
      options.signal = c.signal;
      // Once the picture is on its way: a file beside the old one with something in it.
      options.ready = [&] {
        for (const auto &f : holds(dir))
          if (f.first[0] == '.') {
            struct stat st;
            return stat((dir + "/" + f.first).c_str(), &st) == 0 && st.st_size > 1000;
          }
        return false;
      };
    }
    std::unique_ptr<FIFO_READER> reader;
    if (!strcmp(c.out, "pipe")) reader.reset(new FIFO_READER(out));
    CHILD r = run_child(args, options);
    std::string piped = reader ? reader->finish() : "";
    chmod(dir.c_str(), 0755);

    if (c.outcome == ENDED_BY_SIGNAL) {
      EXPECT_EQ(r.signal, c.signal) << "status " << r.status << ": " << r.err;
    } else {
      EXPECT_EQ(r.status, c.outcome == WRITTEN ? 0 : 1) << r.err;
      if (c.outcome == REFUSED) {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("orvane-levels show: "), 0u) << r.err;
      } else {
        EXPECT_EQ(r.err, "");
      }
    }
    std::map<std::string, std::string> after = holds(dir);
    if (!strcmp(c.name, "an existing picture replaced")) {
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(read_file(out).substr(0, 4), "\x89PNG");
      struct stat st;
      ASSERT_EQ(stat(out.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      after["old.png"] = before["old.png"];
    }
    EXPECT_EQ(after, before);
    if (reader) {
      EXPECT_EQ(piped.substr(0, 6), "GIF89a");
    }
    // A device stays the device it was.
    struct stat out_after;
    if (existed && !S_ISREG(out_before.st_mode)) {
      ASSERT_EQ(lstat(out.c_str(), &out_after), 0);
      EXPECT_EQ(out_after.st_mode, out_before.st_mode);
      EXPECT_EQ(out_after.st_rdev, out_before.st_rdev);
    }
  }
}

}  // namespace
