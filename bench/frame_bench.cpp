// The cost of a frame's pixels: converting and scaling the whole screen
// against only the rectangle the blinking board cursor changes.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/scaler.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/render.h"

namespace {

// The board cursor's outline cell: 42 x 32 screen pixels, 84 x 64 at twice.
constexpr ScreenRect kCursorCell = {300, 200, 342, 232};
constexpr ScreenRect kWholeFrame = {0, 0, kScreenWidth, kScreenHeight};

void FillGraphics() {
  gScreenMode = ScreenMode::kGraphics;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      gGraphics.pixel[y][x] = static_cast<std::uint8_t>((x / 42 + y / 32) & 15);
  }
}

void FillConsole() {
  gScreenMode = ScreenMode::kText;
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column)
      gConsole.cell[row][column] = {static_cast<std::uint8_t>(33 + (row + column) % 90), 7};
  }
  gConsole.column = 12;
  gConsole.row = 20;
  gConsole.reading = true;
}

void BM_RenderGraphics(benchmark::State& state, ScreenRect rect) {
  FillGraphics();
  std::vector<std::uint32_t> rgb(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    RenderScreenRect(rgb.data(), rect, 0);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK_CAPTURE(BM_RenderGraphics, WholeScreen, kWholeFrame);
BENCHMARK_CAPTURE(BM_RenderGraphics, BoardCursorCell, kCursorCell);

void BM_RenderConsole(benchmark::State& state, bool wholeScreen) {
  FillConsole();
  const ScreenRect rect = wholeScreen ? kWholeFrame : TextCursorRect();
  std::vector<std::uint32_t> rgb(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    RenderScreenRect(rgb.data(), rect, 0);
    benchmark::DoNotOptimize(rgb.data());
  }
  gConsole.reading = false;
}
BENCHMARK_CAPTURE(BM_RenderConsole, WholeScreen, true);
BENCHMARK_CAPTURE(BM_RenderConsole, TextCursorCell, false);

void BM_Scale(benchmark::State& state, int width, int height, ScreenRect rect) {
  std::vector<std::uint32_t> rgb(kScreenWidth * kScreenHeight);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint32_t>(i * 2654435761u);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const PixelSurface surface = {pixels.data(), width, height, width};
  const Letterbox box = PlaceScaledFrame(width, height);
  FillLetterboxBorder(box, surface);
  for (auto _ : state) {
    ScaleFrameRect(rgb.data(), rect, box, surface);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK_CAPTURE(BM_Scale, WholeFrameAt1x, 640, 480, kWholeFrame);
BENCHMARK_CAPTURE(BM_Scale, WholeFrameAt2x, 1280, 960, kWholeFrame);
BENCHMARK_CAPTURE(BM_Scale, BoardCursorAt2x, 1280, 960, kCursorCell);
BENCHMARK_CAPTURE(BM_Scale, WholeFrameAt3x, 1920, 1440, kWholeFrame);
BENCHMARK_CAPTURE(BM_Scale, BoardCursorAt3x, 1920, 1440, kCursorCell);

}  // namespace
