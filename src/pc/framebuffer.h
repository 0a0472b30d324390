// The graphics screen's pixels: a 640 x 480 framebuffer of 16 palette
// colours, the counter that tells hosts it changed, and plotting that marks
// nothing (for operations that mark their whole extent once: the drawing
// operations of pc/graphics.h, the stroked text of pc/stroke_font.h).
#pragma once

#include <cstdint>

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kCyan = 3;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kWhite = 15;

constexpr int kSolidFill = 1;
constexpr int kInterleaveFill = 9;

constexpr int kTriplexFont = 1;
constexpr int kHorizontal = 0;

enum class ScreenMode : std::uint8_t { kText, kGraphics };

struct GraphicsScreen {
  std::uint8_t pixel[kScreenHeight][kScreenWidth];
  std::uint8_t drawColor;
  std::uint8_t fillPattern;
  std::uint8_t fillColor;
  std::uint8_t textSize;
};

extern GraphicsScreen gGraphics;

// Which screen the window shows, and a counter that every change to either
// screen raises, so hosts redraw only when something changed (the rectangles
// that changed are kept in pc/dirty_region.h).
extern ScreenMode gScreenMode;
extern std::uint32_t gScreenVersion;
inline void MarkScreenChanged() {
  ++gScreenVersion;
}

// The 16 standard PC colours as 0xRRGGBB.
extern const std::uint32_t kPalette[16];

// PutPixel and PlotLine without marking the screen changed, for operations
// that mark their whole extent once instead of every pixel they plot.
void PutPixelQuietly(int x, int y, std::uint8_t color);
void PlotLineQuietly(int x1, int y1, int x2, int y2, std::uint8_t color);
