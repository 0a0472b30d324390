// Helpers for tests that look at the graphics screen's pixels.
#pragma once

#include <cstring>
#include <ostream>

#include "pc/graphics.h"

struct PixelBox {
  int left = kScreenWidth;
  int top = kScreenHeight;
  int right = -1;
  int bottom = -1;
  bool Empty() const { return right < left; }
  bool Inside(int x1, int y1, int x2, int y2) const {
    return !Empty() && left >= x1 && top >= y1 && right <= x2 && bottom <= y2;
  }
};

inline std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
  if (box.Empty()) return out << "(nothing drawn)";
  return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

// The face of board cell (x, y) as the screen shows it, edges included: 34 x 27
// pixels, one every 42 across and 32 down from (150, 60).
inline PixelBox CellFaceBox(int x, int y) {
  return {108 + 42 * x, 28 + 32 * y, 141 + 42 * x, 54 + 32 * y};
}

// A black graphics screen in the state OpenGraphics leaves, without a host.
inline void BlankGraphics() {
  std::memset(gGraphics.pixel, kBlack, sizeof gGraphics.pixel);
  gGraphics.drawColor = kWhite;
  gGraphics.fillPattern = kSolidFill;
  gGraphics.fillColor = kWhite;
  gGraphics.textSize = 2;
  gScreenMode = ScreenMode::kGraphics;
}

// The smallest box holding every pixel that is not black.
inline PixelBox InkBox() {
  PixelBox box;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (gGraphics.pixel[y][x] == kBlack) continue;
      if (x < box.left) box.left = x;
      if (x > box.right) box.right = x;
      if (y < box.top) box.top = y;
      if (y > box.bottom) box.bottom = y;
    }
  }
  return box;
}

inline int CountPixels(int x1, int y1, int x2, int y2, std::uint8_t color) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += gGraphics.pixel[y][x] == color ? 1 : 0;
  }
  return count;
}
