// Compares a screenshot of the real program's opening screen, in the game's
// own 640 x 480 pixels (3 bytes each, RGB, row by row, as the window tests'
// wt_shot writes it), with the same screen drawn by the game on the scripted
// host: the board, the four opening discs and both panels, pixel for pixel.
// Only the cursor's outline may be light red instead of white: it blinks.
// Used by tests/window/large_display.sh.
//
//   compare_opening SCREEN.rgb
#include <cstdint>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compare_opening SCREEN.rgb\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "compare_opening: cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<std::uint8_t> seen(kFrameWidth * kFrameHeight * 3);
  const std::size_t got = std::fread(seen.data(), 1, seen.size(), f);
  std::fclose(f);
  if (got != seen.size()) {
    std::fprintf(stderr, "compare_opening: %s holds %zu bytes, not %zu\n", argv[1], got,
                 seen.size());
    return 2;
  }

  // No keys: the game draws the opening and blinks the cursor until the
  // scripted player is taken to have left.
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  try {
    MainLoop();
  } catch (const ScriptEnded&) {
  }
  std::vector<std::uint32_t> expected(kFrameWidth * kFrameHeight);
  RenderScreen(expected.data(), host.NowUs());
  const CellFace cursor = CellFaceOf(gState.cursorX, gState.cursorY);

  int differing = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const std::uint8_t* p = &seen[(y * kFrameWidth + x) * 3];
      const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      const std::uint32_t want = expected[y * kFrameWidth + x];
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
