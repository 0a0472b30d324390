#include "pc/graphics.h"

#include <cstring>

#include "pc/dirty_region.h"
#include "pc/host.h"
#include "pc/stroke_font.h"

namespace {

void Report(DrawKind kind, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0,
            const char* text = nullptr) {
  DrawOp op{kind,
            static_cast<std::int16_t>(a),
            static_cast<std::int16_t>(b),
            static_cast<std::int16_t>(c),
            static_cast<std::int16_t>(d),
            static_cast<std::int16_t>(e),
            gGraphics.drawColor,
            gGraphics.fillPattern,
            gGraphics.fillColor,
            text};
  CurrentHost().OnDraw(op);
}

// Every change of the screen both raises the version and records where.
void MarkChanged(const ScreenRect& r) {
  MarkDirty(r);
  MarkScreenChanged();
}

void Order(int& lo, int& hi) {
  if (lo > hi) {
    const int t = lo;
    lo = hi;
    hi = t;
  }
}

void FillRect(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) PutPixelQuietly(x, y, FillPixelColor(x, y));
  }
}

void Outline(int x1, int y1, int x2, int y2) {
  const std::uint8_t c = gGraphics.drawColor;
  PlotLineQuietly(x1, y1, x2, y1, c);
  PlotLineQuietly(x2, y1, x2, y2, c);
  PlotLineQuietly(x2, y2, x1, y2, c);
  PlotLineQuietly(x1, y2, x1, y1, c);
}

// Flood fill state: static, so a fill allocates nothing. A seen-map lets the
// fill cross any colour but the border, the pattern pixels of an earlier fill
// included (those may already have the colour the new pattern puts there).
bool seen[kScreenHeight][kScreenWidth];
struct Span {
  std::int16_t x;
  std::int16_t y;
};
// Every push is an open pixel that starts a run; twice the screen is a safe bound.
Span fillStack[2 * kScreenWidth * kScreenHeight];

}  // namespace

bool OpenGraphics() {
  if (!CurrentHost().OpenWindow()) return false;
  std::memset(gGraphics.pixel, kBlack, sizeof gGraphics.pixel);
  gGraphics.drawColor = kWhite;
  gGraphics.fillPattern = kSolidFill;
  gGraphics.fillColor = kWhite;
  gGraphics.textSize = 1;
  gScreenMode = ScreenMode::kGraphics;
  MarkChanged({0, 0, kScreenWidth, kScreenHeight});
  Report(DrawKind::kOpen);
  return true;
}

void SetDrawColor(int color) {
  gGraphics.drawColor = static_cast<std::uint8_t>(color & 15);
}

void SetFillPattern(int pattern, int color) {
  gGraphics.fillPattern = static_cast<std::uint8_t>(pattern);
  gGraphics.fillColor = static_cast<std::uint8_t>(color & 15);
}

std::uint8_t FillPixelColor(int x, int y) {
  if (gGraphics.fillPattern == kInterleaveFill) {
    // Two-pixel pairs, shifted by two on every other row: a fine, even weave.
    return (((x >> 1) ^ y) & 1) == 0 ? gGraphics.fillColor : kBlack;
  }
  if (gGraphics.fillPattern == 0) return kBlack;  // empty fill: background colour
  return gGraphics.fillColor;
}

void PutPixel(int x, int y, std::uint8_t color) {
  PutPixelQuietly(x, y, color);
  MarkChanged({x, y, x + 1, y + 1});
}

void DrawLine(int x1, int y1, int x2, int y2) {
  PlotLine(x1, y1, x2, y2, gGraphics.drawColor);
}

void PlotLine(int x1, int y1, int x2, int y2, std::uint8_t color) {
  PlotLineQuietly(x1, y1, x2, y2, color);
  MarkChanged(RectBetween(x1, y1, x2, y2));
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
  Outline(x1, y1, x2, y2);
  MarkChanged(RectBetween(x1, y1, x2, y2));
  Report(DrawKind::kRectangle, x1, y1, x2, y2);
}

void FillBar(int x1, int y1, int x2, int y2) {
  FillRect(x1, y1, x2, y2);
  MarkChanged(RectBetween(x1, y1, x2, y2));
  Report(DrawKind::kBar, x1, y1, x2, y2);
}

void DrawBar3D(int x1, int y1, int x2, int y2, int depth, bool top) {
  Order(x1, x2);
  Order(y1, y2);
  FillRect(x1, y1, x2, y2);
  Outline(x1, y1, x2, y2);
  // The raised edges: the right side and (when asked) the top, pushed back by
  // depth to the right and upwards at 45 degrees.
  const std::uint8_t c = gGraphics.drawColor;
  PlotLineQuietly(x2, y2, x2 + depth, y2 - depth, c);
  PlotLineQuietly(x2 + depth, y2 - depth, x2 + depth, y1 - depth, c);
  if (top) {
    PlotLineQuietly(x2, y1, x2 + depth, y1 - depth, c);
    PlotLineQuietly(x1, y1, x1 + depth, y1 - depth, c);
    PlotLineQuietly(x1 + depth, y1 - depth, x2 + depth, y1 - depth, c);
  }
  // The box with its pushed-back edges, whichever way depth points.
  MarkChanged(UnionRect(RectBetween(x1, y1, x2, y2),
                        RectBetween(x1 + depth, y1 - depth, x2 + depth, y2 - depth)));
  Report(DrawKind::kBar3D, x1, y1, x2, y2, depth);
}

void DrawCircle(int cx, int cy, int radius) {
  // Midpoint circle, square pixels.
  int x = radius;
  int y = 0;
  int err = 1 - radius;
  const std::uint8_t c = gGraphics.drawColor;
  while (x >= y) {
    PutPixelQuietly(cx + x, cy + y, c);
    PutPixelQuietly(cx + y, cy + x, c);
    PutPixelQuietly(cx - y, cy + x, c);
    PutPixelQuietly(cx - x, cy + y, c);
    PutPixelQuietly(cx - x, cy - y, c);
    PutPixelQuietly(cx - y, cy - x, c);
    PutPixelQuietly(cx + y, cy - x, c);
    PutPixelQuietly(cx + x, cy - y, c);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  MarkChanged(RectBetween(cx - radius, cy - radius, cx + radius, cy + radius));
  Report(DrawKind::kCircle, cx, cy, radius);
}

void FloodFillArea(int sx, int sy, int borderColor) {
  Report(DrawKind::kFloodFill, sx, sy, borderColor);
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return;
  const std::uint8_t border = static_cast<std::uint8_t>(borderColor & 15);
  if (gGraphics.pixel[sy][sx] == border) return;
  std::memset(seen, 0, sizeof seen);
  int top = 0;
  ScreenRect filled = {sx, sy, sx, sy};  // grows with every run filled
  fillStack[top++] = {static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy)};
  auto open = [&](int x, int y) { return !seen[y][x] && gGraphics.pixel[y][x] != border; };
  while (top > 0) {
    const Span s = fillStack[--top];
    const int y = s.y;
    if (!open(s.x, y)) continue;
    int left = s.x;
    while (left > 0 && open(left - 1, y)) --left;
    int right = s.x;
    while (right < kScreenWidth - 1 && open(right + 1, y)) ++right;
    for (int x = left; x <= right; ++x) {
      seen[y][x] = true;
      gGraphics.pixel[y][x] = FillPixelColor(x, y);
    }
    filled = UnionRect(filled, {left, y, right + 1, y + 1});
    // One seed per run of open pixels above and below.
    for (int ny = y - 1; ny <= y + 1; ny += 2) {
      if (ny < 0 || ny >= kScreenHeight) continue;
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        if (open(x, ny)) {
          if (!inRun)
            fillStack[top++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(ny)};
          inRun = true;
        } else {
          inRun = false;
        }
      }
    }
  }
  MarkChanged(filled);
}

void SetTextFont(int /*font*/, int /*direction*/, int size) {
  // Only the stroked triplex font, horizontal, is ever used.
  gGraphics.textSize = static_cast<std::uint8_t>(size);
}

void DrawText(int x, int y, const char* text) {
  MarkChanged(DrawStrokeText(x, y, text, gGraphics.textSize, gGraphics.drawColor));
  Report(DrawKind::kText, x, y, 0, 0, 0, text);
}
