#include "pc/render.h"

#include "pc/console.h"
#include "pc/console_font.h"
#include "pc/graphics.h"

static_assert(kScreenWidth == kScreenWidth && kScreenHeight == kScreenHeight);

namespace {

// The cursor is an underline over the two bottom rows of its cell, as on the PC.
constexpr int kCursorFirstRow = 14;
constexpr int kConsoleBottom = kConsoleTop + kConsoleRows * kConsoleGlyphHeight;

void RenderGraphics(std::uint32_t* rgb, const ScreenRect& r) {
  for (int y = r.y0; y < r.y1; ++y) {
    const std::uint8_t* in = gGraphics.pixel[y];
    std::uint32_t* out = rgb + y * kScreenWidth;
    for (int x = r.x0; x < r.x1; ++x) out[x] = kPalette[in[x] & 15];
  }
}

// One pixel row of the console, columns x0 to x1 (not included).
void RenderConsoleRow(std::uint32_t* out, int y, int x0, int x1) {
  if (y < kConsoleTop || y >= kConsoleBottom) {
    for (int x = x0; x < x1; ++x) out[x] = kPalette[0];
    return;
  }
  const int row = (y - kConsoleTop) / kConsoleGlyphHeight;
  const int gy = (y - kConsoleTop) % kConsoleGlyphHeight;
  int x = x0;
  while (x < x1) {
    const int column = x / kConsoleGlyphWidth;
    const int cellEnd = (column + 1) * kConsoleGlyphWidth;
    const int end = cellEnd < x1 ? cellEnd : x1;
    const ConsoleCell& cell = gConsole.cell[row][column];
    const std::uint8_t* glyph = ConsoleGlyph(cell.character);
    const unsigned bits = glyph != nullptr ? glyph[gy] : 0u;
    const std::uint32_t ink = kPalette[cell.color & 15];
    for (; x < end; ++x) {
      const int gx = x - column * kConsoleGlyphWidth;
      out[x] = (bits & (0x80u >> gx)) != 0 ? ink : kPalette[0];
    }
  }
}

void RenderCursor(std::uint32_t* rgb, const ScreenRect& r, std::int64_t nowUs) {
  if (TextCursorPhase(nowUs) % 2 != 0) return;  // the second half: off
  ScreenRect cell = TextCursorRect();
  if (IsEmptyRect(cell)) return;
  const std::uint32_t ink = kPalette[gConsole.color & 15];
  const int y0 = cell.y0 + kCursorFirstRow > r.y0 ? cell.y0 + kCursorFirstRow : r.y0;
  const int y1 = cell.y1 < r.y1 ? cell.y1 : r.y1;
  const int x0 = cell.x0 > r.x0 ? cell.x0 : r.x0;
  const int x1 = cell.x1 < r.x1 ? cell.x1 : r.x1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) rgb[y * kScreenWidth + x] = ink;
  }
}

void RenderConsole(std::uint32_t* rgb, const ScreenRect& r, std::int64_t nowUs) {
  for (int y = r.y0; y < r.y1; ++y) RenderConsoleRow(rgb + y * kScreenWidth, y, r.x0, r.x1);
  RenderCursor(rgb, r, nowUs);
}

}  // namespace

void RenderScreen(std::uint32_t* rgb, std::int64_t nowUs) {
  RenderScreenRect(rgb, {0, 0, kScreenWidth, kScreenHeight}, nowUs);
}

void RenderScreenRect(std::uint32_t* rgb, const ScreenRect& rect, std::int64_t nowUs) {
  const ScreenRect r = ClipToScreen(rect);
  if (IsEmptyRect(r)) return;
  if (gScreenMode == ScreenMode::kGraphics) {
    RenderGraphics(rgb, r);
  } else {
    RenderConsole(rgb, r, nowUs);
  }
}

int TakeFrameRects(ScreenRect (&rects)[kFrameRectSlots], bool cursorTurned, bool wholeScreen) {
  const DirtyRegion region = TakeDirtyRegion();
  if (wholeScreen) {
    rects[0] = {0, 0, kScreenWidth, kScreenHeight};
    return 1;
  }
  int count = 0;
  for (int i = 0; i < region.count; ++i) rects[count++] = region.rect[i];
  const ScreenRect cursor = TextCursorRect();
  if (cursorTurned && !IsEmptyRect(cursor)) rects[count++] = cursor;
  return count;
}

std::int64_t TextCursorPhase(std::int64_t nowUs) {
  return nowUs / (kCursorBlinkPeriodUs / 2);
}

std::int64_t NextTextCursorTurnUs(std::int64_t nowUs) {
  return (TextCursorPhase(nowUs) + 1) * (kCursorBlinkPeriodUs / 2);
}

ScreenRect TextCursorRect() {
  if (!gConsole.reading || gConsole.column < 1 || gConsole.column > kConsoleColumns ||
      gConsole.row < 1 || gConsole.row > kConsoleRows)
    return {0, 0, 0, 0};
  return ConsoleCellsRect(gConsole.column, gConsole.row, gConsole.column, gConsole.row);
}
