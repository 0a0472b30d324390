// The rectangles the screen keeps of its changes: a host that redraws only
// them must end up with the same frame as one that redraws everything.
#include "pc/dirty_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "host/scripted/scripted_host.h"
#include "pc/console.h"
#include "pc/console_font.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/render.h"
#include "support.h"

namespace {

using Frame = std::vector<std::uint32_t>;

// The cursor is on at time 0, so a reading console shows it.
constexpr std::int64_t kCursorOnUs = 0;
constexpr std::int64_t kCursorOffUs = kCursorBlinkPeriodUs / 2;

Frame Rendered(std::int64_t nowUs = kCursorOnUs) {
  Frame frame(kScreenWidth * kScreenHeight);
  RenderScreen(frame.data(), nowUs);
  return frame;
}

// What a host would show after redrawing only the region over the old frame.
Frame Patched(Frame shown, const DirtyRegion& region, std::int64_t nowUs = kCursorOnUs) {
  for (int i = 0; i < region.count; ++i) RenderScreenRect(shown.data(), region.rect[i], nowUs);
  return shown;
}

// The box of the pixels that differ (empty when none do).
ScreenRect ChangedBox(const Frame& a, const Frame& b) {
  ScreenRect box = {0, 0, 0, 0};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (a[y * kScreenWidth + x] != b[y * kScreenWidth + x])
        box = UnionRect(box, {x, y, x + 1, y + 1});
    }
  }
  return box;
}

int DifferingPixels(const Frame& a, const Frame& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

void OpenWhiteGraphics() {
  ASSERT_TRUE(OpenGraphics());
  SetFillPattern(kSolidFill, kWhite);
  FillBar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void OpenBlackGraphics() {
  ASSERT_TRUE(OpenGraphics());
  SetDrawColor(kWhite);
  SetFillPattern(kSolidFill, kLightCyan);
}

void BlankConsole() {
  CloseGraphics();
}

// Full blocks fill their cells, so what a write changes is exactly its cells.
void ConsoleWithCornerBlocks() {
  CloseGraphics();
  MoveConsoleCursor(1, 1);
  WriteConsole("\xDB");
  // Writing the last cell would scroll.
  gConsole.cell[kConsoleRows - 1][kConsoleColumns - 1] = {0xDB, kDefaultTextColor};
}

struct OpCase {
  const char* name;
  void (*setup)();
  void (*op)();
  // How far the region may reach past the pixels that changed: glyphs and
  // patterns leave some of what they are marked for as it was.
  int slack;
};

void PrintTo(const OpCase& c, std::ostream* os) {
  *os << c.name;
}

const OpCase kOps[] = {
    {"Pixel", OpenBlackGraphics, [] { PutPixel(100, 100, kLightRed); }, 0},
    {"PixelOffTheScreen", OpenBlackGraphics, [] { PutPixel(-5, 10, kLightRed); }, 0},
    {"Line", OpenBlackGraphics, [] { DrawLine(200, 90, 10, 20); }, 0},
    // A line cut by the edge is marked for its whole box, cut to the screen.
    {"PlottedLineCut", OpenBlackGraphics, [] { PlotLine(600, 400, 700, 500, kLightGreen); }, 40},
    {"CellOutline", OpenBlackGraphics, [] { DrawRectangle(100, 100, 141, 131); }, 0},
    {"BarCornersReversed", OpenBlackGraphics, [] { FillBar(50, 60, 20, 10); }, 0},
    {"InterleavedBar",
     [] {
       OpenBlackGraphics();
       SetFillPattern(kInterleaveFill, kLightGreen);
     },
     [] { FillBar(300, 301, 371, 352); }, 2},
    {"Bar3DWithTop", OpenBlackGraphics, [] { DrawBar3D(200, 150, 260, 190, 10, true); }, 0},
    {"Bar3DWithoutTop", OpenBlackGraphics, [] { DrawBar3D(200, 150, 260, 190, 10, false); }, 0},
    {"Bar3DAtTheEdge", OpenBlackGraphics, [] { DrawBar3D(600, 5, 639, 40, 12, true); }, 0},
    {"Circle", OpenBlackGraphics, [] { DrawCircle(320, 240, 30); }, 0},
    {"CircleCut", OpenBlackGraphics, [] { DrawCircle(5, 470, 20); }, 0},
    {"FloodFillInsideAnOutline",
     [] {
       OpenBlackGraphics();
       DrawRectangle(200, 200, 300, 260);
     },
     [] { FloodFillArea(250, 230, kWhite); }, 0},
    {"FloodFillEverything", OpenBlackGraphics, [] { FloodFillArea(10, 10, kWhite); }, 0},
    {"FloodFillOnTheBorder",
     [] {
       OpenBlackGraphics();
       DrawRectangle(200, 200, 300, 260);
     },
     [] { FloodFillArea(200, 230, kWhite); }, 0},
    {"StrokedText", OpenBlackGraphics,
     [] {
       SetTextFont(kTriplexFont, kHorizontal, 2);
       DrawText(30, 400, "Score 12");
     },
     0},
    {"StrokedTextCut", OpenBlackGraphics,
     [] {
       SetTextFont(kTriplexFont, kHorizontal, 2);
       DrawText(560, 470, "Wins");
     },
     0},
    {"OpenGraphicsOverGraphics", OpenWhiteGraphics, [] { ASSERT_TRUE(OpenGraphics()); }, 0},
    {"OpenGraphicsOverText", ConsoleWithCornerBlocks, [] { ASSERT_TRUE(OpenGraphics()); },
     kConsoleTop},
    {"CloseGraphics", OpenWhiteGraphics, [] { CloseGraphics(); }, 0},
    {"ClearConsole", ConsoleWithCornerBlocks, [] { ClearConsole(); }, 0},
    {"WriteInTheMiddle", BlankConsole,
     [] {
       MoveConsoleCursor(10, 5);
       SetConsoleColor(kLightRed);
       WriteConsole("\xDBHello\xDB");
     },
     0},
    {"WriteWrapsToTheNextRow", BlankConsole,
     [] {
       MoveConsoleCursor(78, 3);
       WriteConsole("\xDB\xDB\xDB\xDB");
     },
     0},
    {"WriteAtTheBottomScrolls", ConsoleWithCornerBlocks,
     [] {
       MoveConsoleCursor(1, 25);
       WriteConsole("\xDB\n");
     },
     kConsoleGlyphHeight},
    {"LineEndAtTheBottomScrolls", ConsoleWithCornerBlocks,
     [] {
       MoveConsoleCursor(5, 25);
       WriteConsoleLineEnd();
     },
     kConsoleGlyphHeight},
    {"CharsOfAName", BlankConsole,
     [] {
       MoveConsoleCursor(70, 12);
       WriteConsoleChars("\xDB\n\xDB", 3);
     },
     0},
    {"NumberOverBlocks",
     [] {
       CloseGraphics();
       MoveConsoleCursor(20, 7);
       WriteConsole("\xDB\xDB\xDB\xDB\xDB");
     },
     [] {
       MoveConsoleCursor(20, 7);
       WriteConsole(42, 5);
     },
     0},
};

class DirtyOpTest : public GameTest, public ::testing::WithParamInterface<OpCase> {};

TEST_P(DirtyOpTest, RedrawingTheRegionGivesTheNewScreenAndLittleMore) {
  const OpCase& c = GetParam();
  c.setup();
  const Frame before = Rendered();
  TakeDirtyRegion();
  c.op();
  const Frame after = Rendered();
  const DirtyRegion region = TakeDirtyRegion();
  ASSERT_LE(region.count, kDirtyRectSlots);
  EXPECT_EQ(DifferingPixels(Patched(before, region), after), 0);

  const ScreenRect changed = ChangedBox(before, after);
  if (IsEmptyRect(changed)) {
    EXPECT_EQ(region.count, 0);
    return;
  }
  const ScreenRect allowed = ClipToScreen(
      {changed.x0 - c.slack, changed.y0 - c.slack, changed.x1 + c.slack, changed.y1 + c.slack});
  for (int i = 0; i < region.count; ++i) {
    const ScreenRect& r = region.rect[i];
    EXPECT_FALSE(IsEmptyRect(r)) << i;
    EXPECT_TRUE(r.x0 >= allowed.x0 && r.y0 >= allowed.y0 && r.x1 <= allowed.x1 &&
                r.y1 <= allowed.y1)
        << "rect " << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1 << " beyond "
        << allowed.x0 << "," << allowed.y0 << " - " << allowed.x1 << "," << allowed.y1;
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, DirtyOpTest, ::testing::ValuesIn(kOps),
                         [](const auto& info) { return std::string(info.param.name); });

class DirtyRegionTest : public GameTest {};

TEST_F(DirtyRegionTest, TakingTheRegionEmptiesIt) {
  ASSERT_TRUE(OpenGraphics());
  DrawCircle(100, 100, 10);
  EXPECT_GT(TakeDirtyRegion().count, 0);
  EXPECT_EQ(TakeDirtyRegion().count, 0);
  EXPECT_EQ(gDirtyRegion.count, 0);
}

TEST_F(DirtyRegionTest, AfterAResetTheWholeScreenIsToBeRedrawn) {
  ASSERT_TRUE(OpenGraphics());
  TakeDirtyRegion();
  RestartProgram(&host);
  const DirtyRegion region = TakeDirtyRegion();
  ASSERT_EQ(region.count, 1);
  EXPECT_EQ(region.rect[0].x0, 0);
  EXPECT_EQ(region.rect[0].y0, 0);
  EXPECT_EQ(region.rect[0].x1, kScreenWidth);
  EXPECT_EQ(region.rect[0].y1, kScreenHeight);
}

TEST_F(DirtyRegionTest, ARectangleInsideAnotherTakesNoSlot) {
  ASSERT_TRUE(OpenGraphics());
  TakeDirtyRegion();
  PutPixel(50, 50, kWhite);
  FillBar(40, 40, 60, 60);  // covers the pixel: the pixel's rectangle goes
  PutPixel(45, 45, kLightRed);
  const DirtyRegion region = TakeDirtyRegion();
  ASSERT_EQ(region.count, 1);
  EXPECT_EQ(region.rect[0].x0, 40);
  EXPECT_EQ(region.rect[0].x1, 61);
}

TEST_F(DirtyRegionTest, ManyChangesStillFitTheSlotsAndAllShow) {
  ASSERT_TRUE(OpenGraphics());
  const Frame before = Rendered();
  TakeDirtyRegion();
  unsigned seed = 12345;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % kScreenWidth);
    const int y = static_cast<int>((seed >> 20) % kScreenHeight);
    PutPixel(x, y, static_cast<std::uint8_t>(1 + i % 15));
  }
  const DirtyRegion region = TakeDirtyRegion();
  EXPECT_LE(region.count, kDirtyRectSlots);
  EXPECT_EQ(DifferingPixels(Patched(before, region), Rendered()), 0);
}

TEST_F(DirtyRegionTest, AFullRegionMergesNeighboursNotFarApartOnes) {
  ASSERT_TRUE(OpenGraphics());
  TakeDirtyRegion();
  for (int i = 0; i < kDirtyRectSlots; ++i) PutPixel(10 * i, 10, kWhite);
  PutPixel(600, 470, kWhite);  // one too many, far from the others
  const DirtyRegion region = TakeDirtyRegion();
  ASSERT_EQ(region.count, kDirtyRectSlots);
  int area = 0;
  for (int i = 0; i < region.count; ++i) {
    const ScreenRect& r = region.rect[i];
    area += (r.x1 - r.x0) * (r.y1 - r.y0);
    EXPECT_FALSE(RectContains(r, 600, 470) && RectContains(r, 0, 10)) << i;
  }
  // Two neighbours ten pixels apart became one rectangle of 11 pixels.
  EXPECT_EQ(area, 11 + (kDirtyRectSlots - 1));
}

TEST_F(DirtyRegionTest, TheCursorRectangleIsWhereTheBlinkChangesTheScreen) {
  CloseGraphics();
  MoveConsoleCursor(42, 20);
  SetConsoleColor(kLightRed);
  EXPECT_TRUE(IsEmptyRect(TextCursorRect()));  // no line is read: no cursor
  gConsole.reading = true;
  const ScreenRect cell = TextCursorRect();
  EXPECT_EQ(cell.x1 - cell.x0, kConsoleGlyphWidth);
  EXPECT_EQ(cell.y1 - cell.y0, kConsoleGlyphHeight);
  const Frame on = Rendered(kCursorOnUs);
  const Frame off = Rendered(kCursorOffUs);
  EXPECT_GT(DifferingPixels(on, off), 0);
  Frame blinked = on;
  RenderScreenRect(blinked.data(), cell, kCursorOffUs);
  EXPECT_EQ(DifferingPixels(blinked, off), 0);
  RenderScreenRect(blinked.data(), cell, kCursorOnUs);
  EXPECT_EQ(DifferingPixels(blinked, on), 0);
  gConsole.reading = false;
}

// Redraws only the region each time the game waits for a key while a line is
// read, as a window would, and keeps the frame it would show.
class RedrawingHost : public ScriptedHost {
 public:
  void WaitForInput() override {
    Show();
    ScriptedHost::WaitForInput();
  }
  void Show() {
    shown = Patched(shown, TakeDirtyRegion());
    const Frame truth = Rendered();
    wrongPixels += DifferingPixels(shown, truth);
    ++frames;
  }
  Frame shown;
  int wrongPixels = 0;
  int frames = 0;
};

TEST(DirtyRegionReadingTest, EchoBackspaceAndTheCursorAreAllRedrawn) {
  RedrawingHost reader;
  RestartProgram(&reader);
  CloseGraphics();
  SetConsoleColor(kLightCyan);
  MoveConsoleCursor(30, 25);  // the last row: Enter scrolls the console
  WriteConsole("Name: ");
  reader.shown = Rendered();
  TakeDirtyRegion();
  reader.AddText(1, "Ab");
  reader.AddChar(3, kKeyBackspace);
  reader.AddChar(4, kKeyBackspace);
  reader.AddText(5, "Zed");
  reader.AddChar(8, kKeyEnter);
  char name[9];
  EXPECT_EQ(ReadConsoleLine(name, 8), 3);
  EXPECT_STREQ(name, "Zed");
  reader.Show();
  EXPECT_EQ(reader.frames, 9);
  EXPECT_EQ(reader.wrongPixels, 0);
  SetHost(nullptr);
}

}  // namespace
