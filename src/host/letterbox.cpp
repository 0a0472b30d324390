#include "host/letterbox.h"

#include <cstdint>

#include "pc/render.h"

Letterbox FitLetterbox(int outputWidth, int outputHeight, int largestFactor) {
  const int across = outputWidth / kScreenWidth;
  const int down = outputHeight / kScreenHeight;
  int factor = across < down ? across : down;
  if (largestFactor > 0 && factor > largestFactor) factor = largestFactor;
  if (factor < 1) factor = 1;
  Letterbox box;
  box.factor = factor;
  box.width = kScreenWidth * factor;
  box.height = kScreenHeight * factor;
  box.left = (outputWidth - box.width) / 2;
  box.top = (outputHeight - box.height) / 2;
  return box;
}

bool ScreenPixelAt(const Letterbox& box, int x, int y, int& screenX, int& screenY) {
  const int inX = x - box.left;
  const int inY = y - box.top;
  if (inX < 0 || inX >= box.width || inY < 0 || inY >= box.height) return false;
  // The same as dividing by the factor where the picture is a whole multiple,
  // and right for a picture scaled smoothly to any size.
  screenX = static_cast<int>(static_cast<std::int64_t>(inX) * kScreenWidth / box.width);
  screenY = static_cast<int>(static_cast<std::int64_t>(inY) * kScreenHeight / box.height);
  return true;
}

void WindowPointToOutput(int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                         int& x, int& y) {
  if (windowWidth <= 0 || windowHeight <= 0) return;
  if (windowWidth == outputWidth && windowHeight == outputHeight) return;
  x = static_cast<int>(static_cast<std::int64_t>(x) * outputWidth / windowWidth);
  y = static_cast<int>(static_cast<std::int64_t>(y) * outputHeight / windowHeight);
}
