#include "pc/render.h"

#include "pc/console.h"
#include "pc/console_font.h"
#include "pc/graphics.h"

namespace {

// The cursor is an underline over the two bottom rows of its cell, as on the PC.
constexpr int kCursorFirstRow = 14;

void RenderGraphics(std::uint32_t* rgb) {
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x)
      rgb[y * kFrameWidth + x] = kPalette[gGraphics.pixel[y][x] & 15];
  }
}

void RenderCell(std::uint32_t* rgb, int column, int row, const ConsoleCell& cell) {
  const std::uint8_t* glyph = ConsoleGlyph(cell.character);
  const std::uint32_t ink = kPalette[cell.color & 15];
  const int left = column * kConsoleGlyphWidth;
  const int top = kConsoleTop + row * kConsoleGlyphHeight;
  for (int gy = 0; gy < kConsoleGlyphHeight; ++gy) {
    std::uint32_t* out = rgb + (top + gy) * kFrameWidth + left;
    const unsigned bits = glyph != nullptr ? glyph[gy] : 0u;
    for (int gx = 0; gx < kConsoleGlyphWidth; ++gx)
      out[gx] = (bits & (0x80u >> gx)) != 0 ? ink : kPalette[0];
  }
}

void RenderCursor(std::uint32_t* rgb, std::int64_t nowUs) {
  if (!gConsole.reading || nowUs % kCursorBlinkPeriodUs >= kCursorBlinkPeriodUs / 2) return;
  if (gConsole.column < 1 || gConsole.column > kConsoleColumns || gConsole.row < 1 ||
      gConsole.row > kConsoleRows)
    return;
  const std::uint32_t ink = kPalette[gConsole.color & 15];
  const int left = (gConsole.column - 1) * kConsoleGlyphWidth;
  const int top = kConsoleTop + (gConsole.row - 1) * kConsoleGlyphHeight;
  for (int gy = kCursorFirstRow; gy < kConsoleGlyphHeight; ++gy) {
    for (int gx = 0; gx < kConsoleGlyphWidth; ++gx) rgb[(top + gy) * kFrameWidth + left + gx] = ink;
  }
}

void RenderConsole(std::uint32_t* rgb, std::int64_t nowUs) {
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) rgb[i] = kPalette[0];
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column)
      RenderCell(rgb, column, row, gConsole.cell[row][column]);
  }
  RenderCursor(rgb, nowUs);
}

}  // namespace

void RenderScreen(std::uint32_t* rgb, std::int64_t nowUs) {
  if (gScreenMode == ScreenMode::kGraphics) {
    RenderGraphics(rgb);
  } else {
    RenderConsole(rgb, nowUs);
  }
}
