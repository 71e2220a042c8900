// orvane-firstframe: starts a program and prints the milliseconds from its exec to the first
// picture in its window (the first time the window shows anything but black).
// Usage: orvane-firstframe TITLE PROGRAM [ARGS...]   (the window is found by its title)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

static double now_ms(void)
{
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static Window find_named(Display *d, Window w, const char *title)
{
  char *name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    bool same = !strcmp(name, title);
    XFree(name);
    if (same) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; i++) found = find_named(d, kids[i], title);
    if (kids) XFree(kids);
  }
  return found;
}

static int ignore_errors(Display *, XErrorEvent *) { return 0; }

// Whether a sparse grid of the window's pixels holds anything but black.
static bool shows_something(Display *d, Window w)
{
  XImage *img = XGetImage(d, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
  if (!img) return false;
  bool any = false;
  for (int y = 4; y < 480 && !any; y += 16)
    for (int x = 4; x < 640 && !any; x += 16)
      if (XGetPixel(img, x, y) & 0xFFFFFF) any = true;
  XDestroyImage(img);
  return any;
}

int main(int argc, char **argv)
{
  if (argc < 3) {
    fputs("usage: orvane-firstframe TITLE PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  Display *d = XOpenDisplay(nullptr);
  if (!d) {
    fputs("orvane-firstframe: no display\n", stderr);
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double result = -1;
  Window w = 0;
  while (now_ms() - start < 10000) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      fputs("orvane-firstframe: the program ended first\n", stderr);
      return 1;
    }
    if (!w) w = find_named(d, DefaultRootWindow(d), argv[1]);
    if (w && shows_something(d, w)) {
      result = now_ms() - start;
      break;
    }
    usleep(1000);
  }
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) != pid; i++) usleep(10000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(d);
  if (result < 0) {
    fputs("orvane-firstframe: no picture within 10 s\n", stderr);
    return 1;
  }
  printf("%.0f\n", result);
  return 0;
}
