// Compares a screenshot of the real program's opening screen, in the game's
// own 640 x 480 pixels (3 bytes each, RGB, row by row, as the window tests'
// wt_shot writes it), with the same screen drawn by the game on the scripted
// host: the board, the four opening discs and both panels, pixel for pixel.
// Only the cursor's outline may be light red instead of white: it blinks.
// Used by tests/window/large_display.sh.
//
//   compare_opening SCREEN.rgb
//
// With --sharp, the screenshot is the whole display (WIDTH x HEIGHT, RGB) in
// full screen with sharp scaling (tests/window/sharp_full_screen.sh): black
// around, and inside the largest 4:3 picture as the plainest form of the
// scale gives it (widened by the largest whole factor, then bilinear in
// floating point), each channel within 2. Pixels whose blend reaches the
// blinking cursor's outline are left out.
//
//   compare_opening --sharp SHOT.rgb WIDTH HEIGHT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "pc/render.h"
#include "screen/board_screen.h"
#include "state/game_state.h"

namespace {

constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;
constexpr std::uint32_t kLightRedRgb = 0xFF5555;

bool OnCursorOutline(int x, int y, const CellFace& face) {
  const bool insideX = x >= face.left && x <= face.right;
  const bool insideY = y >= face.top && y <= face.bottom;
  return (insideX && (y == face.top || y == face.bottom)) ||
         (insideY && (x == face.left || x == face.right));
}

// The opening screen as the game draws it, and the cursor's cell.
std::vector<std::uint32_t> OpeningScreen(CellFace& cursor) {
  // No keys: the game draws the opening and blinks the cursor until the
  // scripted player is taken to have left.
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  try {
    MainLoop();
  } catch (const ScriptEnded&) {
  }
  std::vector<std::uint32_t> expected(kScreenWidth * kScreenHeight);
  RenderScreen(expected.data(), host.NowUs());
  cursor = CellFaceOf(gState.cursorX, gState.cursorY);
  return expected;
}

int CompareSharp(const char* path, int width, int height) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * height * 3);
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr || std::fread(seen.data(), 1, seen.size(), f) != seen.size()) {
    std::fprintf(stderr, "compare_opening: %s is not a %dx%d screenshot\n", path, width, height);
    return 2;
  }
  std::fclose(f);
  CellFace cursor{};
  const std::vector<std::uint32_t> screen = OpeningScreen(cursor);
  // The picture: the largest 4:3 size, centred; the whole factor below it.
  int pictureWidth = width;
  int pictureHeight = width * 3 / 4;
  if (pictureHeight > height) {
    pictureHeight = height;
    pictureWidth = height * 4 / 3;
  }
  const int left = (width - pictureWidth) / 2;
  const int top = (height - pictureHeight) / 2;
  const int factor = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  const int wide = kScreenWidth * factor;
  const int high = kScreenHeight * factor;
  const auto widened = [&](int x, int y) {
    x = std::clamp(x, 0, wide - 1) / factor;
    y = std::clamp(y, 0, high - 1) / factor;
    return screen[static_cast<std::size_t>(y) * kScreenWidth + x];
  };
  const auto nearCursor = [&](double u, double v) {
    const int x0 = static_cast<int>(u) / factor - 1;
    const int y0 = static_cast<int>(v) / factor - 1;
    for (int y = y0; y <= y0 + 2; ++y)
      for (int x = x0; x <= x0 + 2; ++x)
        if (OnCursorOutline(x, y, cursor)) return true;
    return false;
  };
  int differing = 0;
  int worst = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &seen[(static_cast<std::size_t>(y) * width + x) * 3];
      std::uint32_t want = 0;
      const bool inside =
          x >= left && x < left + pictureWidth && y >= top && y < top + pictureHeight;
      int tolerance = 0;
      if (inside) {
        const double u = std::max(0.0, (x - left + 0.5) * wide / pictureWidth - 0.5);
        const double v = std::max(0.0, (y - top + 0.5) * high / pictureHeight - 0.5);
        if (nearCursor(u, v)) continue;
        const int u0 = static_cast<int>(u);
        const int v0 = static_cast<int>(v);
        const double fu = u - u0;
        const double fv = v - v0;
        for (int shift : {16, 8, 0}) {
          const auto c = [&](int a, int b) { return (widened(a, b) >> shift) & 0xFF; };
          const double upper = c(u0, v0) * (1 - fu) + c(u0 + 1, v0) * fu;
          const double lower = c(u0, v0 + 1) * (1 - fu) + c(u0 + 1, v0 + 1) * fu;
          want |= static_cast<std::uint32_t>(std::lround(upper * (1 - fv) + lower * fv)) << shift;
        }
        tolerance = 2;
      }
      int distance = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const int expected = static_cast<int>((want >> (16 - 8 * channel)) & 0xFF);
        distance = std::max(distance, std::abs(p[channel] - expected));
      }
      worst = std::max(worst, inside ? distance : 0);
      if (distance <= tolerance) continue;
      if (++differing <= 5) {
        std::printf("pixel %d,%d is %02X%02X%02X, not %06X\n", x, y, p[0], p[1], p[2],
                    static_cast<unsigned>(want));
      }
    }
  }
  std::printf(
      "picture %dx%d at %d,%d (factor %d): %d pixels differ, the largest channel"
      " difference inside is %d\n",
      pictureWidth, pictureHeight, left, top, factor, differing, worst);
  return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "--sharp") {
    return CompareSharp(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: compare_opening SCREEN.rgb\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "compare_opening: cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<std::uint8_t> seen(kScreenWidth * kScreenHeight * 3);
  const std::size_t got = std::fread(seen.data(), 1, seen.size(), f);
  std::fclose(f);
  if (got != seen.size()) {
    std::fprintf(stderr, "compare_opening: %s holds %zu bytes, not %zu\n", argv[1], got,
                 seen.size());
    return 2;
  }

  CellFace cursor{};
  const std::vector<std::uint32_t> expected = OpeningScreen(cursor);

  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t* p = &seen[(y * kScreenWidth + x) * 3];
      const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      const std::uint32_t want = expected[y * kScreenWidth + x];
      if (rgb == want) continue;
      if (want == kWhiteRgb && rgb == kLightRedRgb && OnCursorOutline(x, y, cursor)) continue;
      if (++differing <= 5) {
        std::printf("pixel %d,%d is %06X, not %06X\n", x, y, static_cast<unsigned>(rgb),
                    static_cast<unsigned>(want));
      }
    }
  }
  std::printf("%d pixels differ from the game's own opening screen\n", differing);
  return differing == 0 ? 0 : 1;
}
