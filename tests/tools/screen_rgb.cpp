// A screenshot for the window tests, as cheap as the server allows: a
// rectangle of the whole screen (the root window, the game's picture
// wherever it lies) brought to the game's 640 x 480 pixels and written as
// raw RGB, 3 bytes a pixel, row by row.
//
//   screen_rgb LEFT TOP WIDTH HEIGHT OUT
//
// Each game pixel is the screen's pixel at its middle, as ImageMagick's
// -sample picks it (`convert ... -crop WxH+L+T +repage -sample 640x480!`); a
// rectangle reaching past the screen is cut to it first, as -crop does. The
// tests poll the screen several times a second while they wait, and one
// import and convert of the whole screen cost a tenth of a second of a
// processor each. Status 1 when there is no display or nothing to read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "x_screen.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: screen_rgb LEFT TOP WIDTH HEIGHT OUT\n");
    return 64;
  }
  int left = std::atoi(argv[1]);
  int top = std::atoi(argv[2]);
  int width = std::atoi(argv[3]);
  int height = std::atoi(argv[4]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, root, &attributes) == 0) return 1;
  // Cut to the screen.
  const int right = std::min(left + width, attributes.width);
  const int bottom = std::min(top + height, attributes.height);
  left = std::max(left, 0);
  top = std::max(top, 0);
  width = right - left;
  height = bottom - top;
  if (width <= 0 || height <= 0) return 1;
  XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return 1;
  const int redShift = MaskShift(image->red_mask);
  const int greenShift = MaskShift(image->green_mask);
  const int blueShift = MaskShift(image->blue_mask);
  std::vector<int> columns(kShotWidth);
  for (int x = 0; x < kShotWidth; ++x)
    columns[x] = static_cast<int>((x + 0.5) * width / kShotWidth);
  std::vector<unsigned char> rgb(kShotWidth * kShotHeight * 3);
  unsigned char* out = rgb.data();
  for (int y = 0; y < kShotHeight; ++y) {
    const int row = static_cast<int>((y + 0.5) * height / kShotHeight);
    for (int x = 0; x < kShotWidth; ++x) {
      const unsigned long pixel = XGetPixel(image, columns[x], row);
      *out++ = static_cast<unsigned char>((pixel & image->red_mask) >> redShift);
      *out++ = static_cast<unsigned char>((pixel & image->green_mask) >> greenShift);
      *out++ = static_cast<unsigned char>((pixel & image->blue_mask) >> blueShift);
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  std::FILE* file = std::fopen(argv[5], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
