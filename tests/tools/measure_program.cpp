// Measures the real program from outside, as a player would see it (run it
// through scripts/bench, which provides a display): how soon after it starts
// the first frame of the board shows in its window, how much CPU it takes
// while the cursor blinks, and its peak memory. Prints one line per figure.
//
//   measure_program DURIX [BLINK_SECONDS]
//
// The program runs in the current directory and is ended with SIGTERM once
// measured, before it writes any results.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "proc_status.h"

namespace {

constexpr int kGameWidth = 640;
constexpr int kGameHeight = 480;
constexpr double kPollSeconds = 0.002;
constexpr double kTimeoutSeconds = 30;

double NowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void Pause(double seconds) {
  timespec t{
      static_cast<time_t>(seconds),
      static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
  while (nanosleep(&t, &t) != 0) {
  }
}

// A window that vanishes or is not yet shown while it is looked at is no failure.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// The top-level window named "Durix", shown; 0 while there is none.
Window FindShownWindow(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      XWindowAttributes attributes;
      if (std::strcmp(name, "Durix") == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// True when some pixel of the game's box (x, y, w, h), at the window's
// scale, is not black.
bool BoxShows(Display* display, Window window, int x, int y, int w, int h) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  int scale = attributes.width / kGameWidth;
  if (attributes.height / kGameHeight < scale) scale = attributes.height / kGameHeight;
  if (scale < 1) scale = 1;
  const int left = (attributes.width - kGameWidth * scale) / 2 + x * scale;
  const int top = (attributes.height - kGameHeight * scale) / 2 + y * scale;
  XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(w * scale),
                            static_cast<unsigned>(h * scale), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool shows = false;
  for (int py = 0; py < h * scale && !shows; ++py) {
    for (int px = 0; px < w * scale && !shows; ++px) {
      shows = (XGetPixel(image, px, py) & 0xFFFFFF) != 0;
    }
  }
  XDestroyImage(image);
  return shows;
}

// Clock ticks of CPU the process has used, all its threads; -1 when gone.
long long CpuTicks(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* p = read ? std::strrchr(line, ')') : nullptr;
  unsigned long long user = 0, system = 0;
  // Fields 14 and 15 (utime, stime); the text after ')' begins with field 3.
  if (p == nullptr || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                                  &user, &system) != 2) {
    return -1;
  }
  return static_cast<long long>(user + system);
}

long StatusKb(pid_t pid, const char* field) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  return ProcStatusValue(path, field);
}

int Fail(pid_t pid, const char* what) {
  std::fprintf(stderr, "measure_program: %s\n", what);
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: measure_program DURIX [BLINK_SECONDS]\n");
    return 2;
  }
  const double blinkSeconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Fail(0, "no display");
  XSetErrorHandler(IgnoreErrors);

  const double start = NowSeconds();
  const pid_t pid = fork();
  if (pid < 0) return Fail(0, "fork failed");
  if (pid == 0) {
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }

  // The window, then its first frame: the board's first cell no longer black.
  Window window = 0;
  double shown = 0, firstFrame = 0;
  while (firstFrame == 0) {
    if (NowSeconds() - start > kTimeoutSeconds) return Fail(pid, "no frame in the window");
    if (waitpid(pid, nullptr, WNOHANG) != 0) return Fail(0, "the program ended early");
    if (window == 0) {
      window = FindShownWindow(display);
      if (window != 0) shown = NowSeconds();
    }
    if (window != 0 && BoxShows(display, window, 160, 68, 16, 12)) firstFrame = NowSeconds();
    if (firstFrame == 0) Pause(kPollSeconds);
  }

  // The board complete (the side panels come last); the cursor blinks from then on.
  while (!BoxShows(display, window, 582, 17, 28, 18)) {
    if (NowSeconds() - start > kTimeoutSeconds) return Fail(pid, "the board never completed");
    Pause(10 * kPollSeconds);
  }
  const double boardDone = NowSeconds();
  Pause(0.5);
  const long long before = CpuTicks(pid);
  const double from = NowSeconds();
  Pause(blinkSeconds);
  const long long after = CpuTicks(pid);
  const double span = NowSeconds() - from;
  const long peakKb = StatusKb(pid, "VmHWM");
  if (before < 0 || after < 0 || peakKb < 0) return Fail(pid, "the program ended early");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);

  const double cpuPercent = 100.0 * static_cast<double>(after - before) /
                            static_cast<double>(sysconf(_SC_CLK_TCK)) / span;
  std::printf("window shown                   %.0f ms after start\n", 1000 * (shown - start));
  std::printf("first frame                    %.0f ms after start\n", 1000 * (firstFrame - start));
  std::printf("board complete                 %.0f ms after start\n", 1000 * (boardDone - start));
  std::printf("CPU while the cursor blinks    %.2f %% of %.2f s\n", cpuPercent, span);
  std::printf("peak memory (VmHWM)            %ld kB\n", peakKb);
  return 0;
}
