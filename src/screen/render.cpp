#include "screen/render.h"

#include "screen/graphics.h"

// Placeholder until the console font lands: the graphics screen only.
void RenderScreen(std::uint32_t* rgb, std::int64_t /*nowUs*/) {
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      rgb[y * kFrameWidth + x] =
          gScreenMode == ScreenMode::kGraphics ? kPalette[gGraphics.pixel[y][x] & 15] : 0;
    }
  }
}
