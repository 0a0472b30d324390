// The game's window on the X server, read back in the game's own 640 x 480
// pixels, however much the window scales them up.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

// The position of a colour channel in an X pixel, from its mask.
inline int MaskShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

constexpr int kShotWidth = 640;
constexpr int kShotHeight = 480;

// One screenshot: 0xRRGGBB per game pixel, row by row.
struct Shot {
  std::vector<std::uint32_t> rgb = std::vector<std::uint32_t>(kShotWidth * kShotHeight);
  std::uint32_t At(int x, int y) const { return rgb[y * kShotWidth + x]; }
};

class XScreen {
 public:
  ~XScreen();
  // False when there is no display or no such window.
  bool Open(unsigned long window);
  // False when the window has gone (the game ended) or cannot be read.
  bool Grab(Shot& shot);
  // The point of the whole screen (root window) at the middle of game pixel
  // (x, y), wherever the window is and however it scales the game. False when
  // the window has gone.
  bool RootPoint(int x, int y, int& rootX, int& rootY);
  // The window's size; false when it has gone.
  bool Size(int& width, int& height);
  // Writes the shot as a binary PPM, for a look after a failure.
  static bool SavePpm(const Shot& shot, const char* path);

 private:
  XImage* Fetch(const XWindowAttributes& attributes, int left, int top, int width, int height);
  // The game's place in the window: scaled by a whole factor and centred, as
  // the window host shows it.
  static void Place(const XWindowAttributes& attributes, int& scale, int& left, int& top);
  bool MakeShared(const XWindowAttributes& attributes, int width, int height);
  void DropShared();

  Display* display = nullptr;
  Window window = 0;
  // Screenshots come through shared memory when the server offers it: many
  // times faster than through the socket, and the player polls often.
  bool useShared = false;
  XShmSegmentInfo shared{};
  XImage* sharedImage = nullptr;
};
