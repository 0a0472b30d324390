// Converting one rectangle of the screen gives what converting all of it
// gives there, and leaves the rest of the frame alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/console.h"
#include "pc/console_font.h"
#include "pc/graphics.h"
#include "pc/render.h"
#include "support.h"

namespace {

constexpr std::uint32_t kUntouched = 0xAB123456;  // no palette colour

struct RectCase {
  const char* name;
  ScreenRect rect;
};

void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.name;
}

const RectCase kRects[] = {
    {"FirstPixel", {0, 0, 1, 1}},
    {"LastPixel", {639, 479, 640, 480}},
    {"OneInTheMiddle", {321, 233, 322, 234}},
    {"TopLeftCorner", {0, 0, 17, 9}},
    {"BottomRightCorner", {600, 440, 640, 480}},
    {"WholeScreen", {0, 0, kScreenWidth, kScreenHeight}},
    {"ConsoleCells", {32, 72, 72, 88}},
    {"HalfCellsAcrossTheConsoleTop", {3, 37, 13, 59}},
    {"BoardCursorCell", {300, 200, 342, 232}},
    {"OneColumn", {5, 0, 6, 480}},
    {"OneRow", {0, 439, 640, 440}},
    {"PartlyOffTheScreen", {-10, -10, 5, 5}},
    {"PastTheBottomRight", {630, 470, 700, 500}},
    {"Empty", {5, 5, 5, 9}},
    {"Inverted", {10, 10, 5, 5}},
    {"OffTheScreen", {700, 10, 720, 20}},
};

enum class Screen { kGraphics, kConsole };

class RenderRectTest : public GameTest,
                       public ::testing::WithParamInterface<std::tuple<Screen, RectCase>> {
 protected:
  void Fill(Screen screen) {
    if (screen == Screen::kGraphics) {
      ASSERT_TRUE(OpenGraphics());
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
          gGraphics.pixel[y][x] = static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) & 15);
      }
      return;
    }
    CloseGraphics();
    for (int row = 0; row < kConsoleRows; ++row) {
      for (int column = 0; column < kConsoleColumns; ++column) {
        gConsole.cell[row][column] = {static_cast<std::uint8_t>(33 + (row * 80 + column) % 200),
                                      static_cast<std::uint8_t>(1 + (row + column) % 15)};
      }
    }
    // A line being read, the cursor on at time 0.
    MoveConsoleCursor(40, 12);
    SetConsoleColor(kLightRed);
    gConsole.reading = true;
  }
};

TEST_P(RenderRectTest, MatchesTheWholeConversionInsideAndNothingOutside) {
  const Screen screen = std::get<0>(GetParam());
  const RectCase& c = std::get<1>(GetParam());
  Fill(screen);
  std::vector<std::uint32_t> whole(kScreenWidth * kScreenHeight, kUntouched);
  RenderScreen(whole.data(), 0);
  std::vector<std::uint32_t> part(kScreenWidth * kScreenHeight, kUntouched);
  RenderScreenRect(part.data(), c.rect, 0);
  int wrongInside = 0;
  int touchedOutside = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kScreenWidth + x);
      if (RectContains(c.rect, x, y)) {
        wrongInside += part[i] != whole[i] ? 1 : 0;
      } else {
        touchedOutside += part[i] != kUntouched ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(wrongInside, 0);
  EXPECT_EQ(touchedOutside, 0);
  gConsole.reading = false;
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RenderRectTest,
                         ::testing::Combine(::testing::Values(Screen::kGraphics, Screen::kConsole),
                                            ::testing::ValuesIn(kRects)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Screen::kGraphics
                                                  ? "Graphics"
                                                  : "Console") +
                                  std::get<1>(info.param).name;
                         });

TEST_F(GameTest, RenderRectOfTheTextCursorCellDrawsTheCursor) {
  CloseGraphics();
  MoveConsoleCursor(7, 3);
  SetConsoleColor(kLightGreen);
  gConsole.reading = true;
  std::vector<std::uint32_t> whole(kScreenWidth * kScreenHeight, kUntouched);
  RenderScreen(whole.data(), 0);
  std::vector<std::uint32_t> part(kScreenWidth * kScreenHeight, kUntouched);
  const ScreenRect cell = TextCursorRect();
  RenderScreenRect(part.data(), cell, 0);
  int underline = 0;
  for (int y = cell.y0; y < cell.y1; ++y) {
    for (int x = cell.x0; x < cell.x1; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kScreenWidth + x);
      EXPECT_EQ(part[i], whole[i]) << x << "," << y;
      underline += part[i] == kPalette[kLightGreen] ? 1 : 0;
    }
  }
  EXPECT_EQ(underline, 2 * kConsoleGlyphWidth);
  gConsole.reading = false;
}

bool SameRect(const ScreenRect& a, const ScreenRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST_F(GameTest, FrameRectsAreWhatChangedTheCursorCellWhenItTurnedOrAllAtFirst) {
  CloseGraphics();
  TakeDirtyRegion();
  MoveConsoleCursor(7, 3);
  gConsole.reading = true;
  ScreenRect rects[kFrameRectSlots];
  // Nothing drawn, the blink unturned: nothing to convert.
  EXPECT_EQ(TakeFrameRects(rects, false, false), 0);
  // The blink turned: its cell alone.
  ASSERT_EQ(TakeFrameRects(rects, true, false), 1);
  EXPECT_TRUE(SameRect(rects[0], TextCursorRect()));
  // A write, then the blink: the write's rectangle, then the cell; taken once.
  WriteConsole("ab");
  const int count = TakeFrameRects(rects, true, false);
  ASSERT_EQ(count, 2);
  EXPECT_FALSE(IsEmptyRect(rects[0]));
  EXPECT_TRUE(SameRect(rects[1], TextCursorRect()));
  EXPECT_EQ(TakeFrameRects(rects, false, false), 0);
  // A first frame: all of the screen, and what was marked is taken with it.
  WriteConsole("c");
  ASSERT_EQ(TakeFrameRects(rects, true, true), 1);
  EXPECT_TRUE(SameRect(rects[0], {0, 0, kScreenWidth, kScreenHeight}));
  EXPECT_EQ(TakeFrameRects(rects, false, false), 0);
  // Not reading: a turned blink adds no cell.
  gConsole.reading = false;
  EXPECT_EQ(TakeFrameRects(rects, true, false), 0);
}

}  // namespace
