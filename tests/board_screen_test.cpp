#include "screen/board_screen.h"

#include <cmath>
#include <cstring>

#include "cell.h"
#include "cycle/new_game.h"
#include "pc/graphics.h"
#include "pc/stroke_font.h"
#include "screen_support.h"
#include "state/game_state.h"
#include "support.h"

namespace {

struct Rect {
  int left, top, right, bottom;
};

Rect Face(int x, int y) {
  const PixelBox face = CellFaceBox(x, y);
  return {face.left, face.top, face.right, face.bottom};
}
int DiscX(int x) {
  return 125 + 42 * x;
}
int DiscY(int y) {
  return 41 + 32 * y;
}

std::uint8_t Pixel(int x, int y) {
  return gGraphics.pixel[y][x];
}

bool OnOutline(const Rect& r, int x, int y) {
  return ((x == r.left || x == r.right) && y >= r.top && y <= r.bottom) ||
         ((y == r.top || y == r.bottom) && x >= r.left && x <= r.right);
}

// Every pixel of the outline of r has the colour.
int OutlineMisses(const Rect& r, std::uint8_t color) {
  int misses = 0;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      if (OnOutline(r, x, y) && Pixel(x, y) != color) ++misses;
    }
  }
  return misses;
}

// The raised edges of a 3-D bar of depth 4 with its top: the back edges
// pushed 4 up and 4 right, and the three visible corners joining them.
void MarkRaisedEdges(const Rect& r, bool (&mask)[kScreenHeight][kScreenWidth]) {
  constexpr int kDepth = 4;
  for (int y = r.top - kDepth; y <= r.bottom - kDepth; ++y) mask[y][r.right + kDepth] = true;
  for (int x = r.left + kDepth; x <= r.right + kDepth; ++x) mask[r.top - kDepth][x] = true;
  for (int i = 1; i < kDepth; ++i) {
    mask[r.bottom - i][r.right + i] = true;
    mask[r.top - i][r.right + i] = true;
    mask[r.top - i][r.left + i] = true;
  }
}

void MarkOutline(const Rect& r, bool (&mask)[kScreenHeight][kScreenWidth]) {
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) mask[y][x] = mask[y][x] || OnOutline(r, x, y);
  }
}

bool expectedGrey[kScreenHeight][kScreenWidth];
GraphicsScreen before;

class BoardScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(NewGame());
  }

  // A disc: the white circle of radius 14 about its centre and, inside, the
  // side's colour woven with black, nothing else.
  void ExpectDisc(int x, int y, std::uint8_t color) {
    const int cx = DiscX(x);
    const int cy = DiscY(y);
    const Rect face = Face(x, y);
    for (auto [px, py] : {std::pair{cx + 14, cy}, {cx - 14, cy}, {cx, cy + 14}, {cx, cy - 14}}) {
      EXPECT_EQ(Pixel(px, py), kWhite)
          << "circle of " << x << "," << y << " at " << px << "," << py;
    }
    int colored = 0;
    int black = 0;
    int other = 0;
    int offCircle = 0;
    for (int py = cy - 16; py <= cy + 16; ++py) {
      for (int px = cx - 16; px <= cx + 16; ++px) {
        const double distance = std::hypot(px - cx, py - cy);
        const std::uint8_t p = Pixel(px, py);
        if (distance < 13.0) {
          colored += p == color ? 1 : 0;
          black += p == kBlack ? 1 : 0;
          other += p != color && p != kBlack && !(p == kWhite && OnOutline(face, px, py)) ? 1 : 0;
        } else if (p == kWhite && !OnOutline(face, px, py) && std::abs(distance - 14.0) > 0.75) {
          ++offCircle;
        }
      }
    }
    EXPECT_EQ(other, 0) << "disc " << x << "," << y;
    EXPECT_EQ(offCircle, 0) << "disc " << x << "," << y << ": white off the circle";
    // An interleave: about as much colour as black.
    EXPECT_GT(colored, 200) << "disc " << x << "," << y;
    EXPECT_GT(black, 200) << "disc " << x << "," << y;
  }
};

TEST_F(BoardScreenTest, CellsAreRaisedBlueFacesWithWhiteOutlines) {
  std::memset(expectedGrey, 0, sizeof expectedGrey);
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      const Rect face = Face(x, y);
      EXPECT_EQ(OutlineMisses(face, kWhite), 0) << "outline of " << x << "," << y;
      const bool disc = (x == 4 || x == 5) && (y == 4 || y == 5);
      int notBlue = 0;
      for (int py = face.top + 1; py < face.bottom; ++py) {
        for (int px = face.left + 1; px < face.right; ++px) {
          if (disc && std::hypot(px - DiscX(x), py - DiscY(y)) < 15.0) continue;
          notBlue += Pixel(px, py) != kBlue ? 1 : 0;
        }
      }
      EXPECT_EQ(notBlue, 0) << "face of " << x << "," << y;
      MarkRaisedEdges(face, expectedGrey);
    }
  }
  MarkOutline({20, 11, 107, 41}, expectedGrey);
  MarkOutline({529, 11, 616, 41}, expectedGrey);
  // Light grey exactly where the edges and the panel frames are; blue only on
  // the faces.
  int greyWrong = 0;
  int strayBlue = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      greyWrong += (Pixel(x, y) == kLightGrey) != expectedGrey[y][x] ? 1 : 0;
      if (Pixel(x, y) == kBlue && (x < 150 || x > 477 || y < 60 || y > 310)) ++strayBlue;
    }
  }
  EXPECT_EQ(greyWrong, 0);
  EXPECT_EQ(strayBlue, 0);
  EXPECT_EQ(gGraphics.drawColor, kWhite);
}

// Sweeps every screen pixel: find must give the cell whose face, widened by
// the margins, holds it, and nothing elsewhere. Returns the pixels it got wrong.
int WrongCells(bool (*find)(int, int, std::int16_t&, std::int16_t&), int left, int right, int top,
               int bottom) {
  int wrong = 0;
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      Cell expected{0, 0};
      for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
          const Rect face = Face(x, y);
          if (px >= face.left - left && px <= face.right + right && py >= face.top - top &&
              py <= face.bottom + bottom)
            expected = {x, y};
        }
      }
      std::int16_t x = 0, y = 0;
      const bool found = find(px, py, x, y);
      if (found != (expected.x != 0) || (found && (Cell{x, y} != expected))) {
        if (++wrong <= 5)
          ADD_FAILURE() << "pixel " << px << "," << py << ": found " << found << " " << x << ","
                        << y << ", expected " << expected.x << "," << expected.y;
      }
    }
  }
  return wrong;
}

TEST_F(BoardScreenTest, EveryPixelOfAFaceAndNoOtherFindsItsCell) {
  EXPECT_EQ(WrongCells(CellAtPixel, 0, 0, 0, 0), 0);
}

// A finger's tap: every point of the board counts for the cell whose pitch
// holds it, the gaps split between the neighbouring faces; a face's own
// pixels always count for it.
TEST_F(BoardScreenTest, AFingersTapCountsForTheCellWhosePitchHoldsIt) {
  // The gaps are 8 pixels across and 5 down: 4 on each side, 2 above and 3 below.
  EXPECT_EQ(WrongCells(CellWithinPitch, 4, 4, 2, 3), 0);

  struct Case {
    int px, py;
    Cell cell;  // {0, 0}: none
  };
  const Case cases[] = {
      {Face(4, 4).left - 2, Face(4, 4).top - 1, {4, 4}},  // the gap above and left of the face
      {Face(4, 4).left - 5, Face(4, 4).top, {3, 4}},      // nearer the face on the left
      {Face(4, 4).right + 4, Face(4, 4).bottom + 3, {4, 4}},
      {Face(4, 4).right + 5, Face(4, 4).bottom + 4, {5, 5}},
      {Face(1, 1).left - 4, Face(1, 1).top - 2, {1, 1}},  // the board's outer half gap
      {Face(1, 1).left - 5, Face(1, 1).top, {0, 0}},
      {Face(8, 8).right + 5, Face(8, 8).bottom, {0, 0}},
      {Face(8, 8).right, Face(8, 8).bottom + 4, {0, 0}},
      {320, 20, {0, 0}},  // the message line
  };
  for (const Case& c : cases) {
    std::int16_t x = 0, y = 0;
    const bool found = CellWithinPitch(c.px, c.py, x, y);
    EXPECT_EQ(found, c.cell.x != 0) << c.px << "," << c.py;
    if (found) {
      EXPECT_EQ((Cell{x, y}), c.cell) << c.px << "," << c.py;
    }
  }
}

TEST_F(BoardScreenTest, OpeningDiscsSitOnTheirCells) {
  ExpectDisc(4, 4, kLightCyan);
  ExpectDisc(5, 5, kLightCyan);
  ExpectDisc(5, 4, kLightRed);
  ExpectDisc(4, 5, kLightRed);
}

TEST_F(BoardScreenTest, PanelsHaveSwatchesSeparatorsAndNoNumbersYet) {
  struct Panel {
    Rect frame, counter, swatch, separator;
    std::uint8_t color;
  } panels[] = {
      {{20, 11, 107, 41}, {27, 14, 54, 37}, {70, 15, 102, 37}, {59, 14, 69, 37}, kLightCyan},
      {{529, 11, 616, 41}, {537, 14, 564, 37}, {580, 15, 612, 37}, {569, 14, 579, 37}, kLightRed},
  };
  for (const Panel& p : panels) {
    EXPECT_EQ(OutlineMisses(p.frame, kLightGrey), 0);
    EXPECT_EQ(OutlineMisses(p.swatch, kWhite), 0);
    const Rect in = {p.swatch.left + 1, p.swatch.top + 1, p.swatch.right - 1, p.swatch.bottom - 1};
    const int area = (in.right - in.left + 1) * (in.bottom - in.top + 1);
    const int colored = CountPixels(in.left, in.top, in.right, in.bottom, p.color);
    const int black = CountPixels(in.left, in.top, in.right, in.bottom, kBlack);
    EXPECT_EQ(colored + black, area);
    EXPECT_GT(colored, area / 3);
    EXPECT_GT(black, area / 3);
    const Rect& s = p.separator;
    EXPECT_GT(CountPixels(s.left, s.top, s.right, s.bottom, kWhite), 4);
    EXPECT_EQ(CountPixels(s.left, s.top, s.right, s.bottom, kWhite) +
                  CountPixels(s.left, s.top, s.right, s.bottom, kBlack),
              (s.right - s.left + 1) * (s.bottom - s.top + 1));
    const Rect& c = p.counter;
    EXPECT_EQ(CountPixels(c.left, c.top, c.right, c.bottom, kBlack),
              (c.right - c.left + 1) * (c.bottom - c.top + 1));
  }
}

TEST_F(BoardScreenTest, TurnedDiscIsRefilledInItsNewColour) {
  struct Turn {
    bool toHuman;
    int x, y;
    std::uint8_t from, to;
  } turns[] = {{false, 4, 4, kLightCyan, kLightRed},
               {true, 5, 4, kLightRed, kLightCyan},
               {true, 4, 4, kLightRed, kLightCyan}};
  for (const Turn& t : turns) {
    std::memcpy(&before, &gGraphics, sizeof before);
    PutPiece(t.toHuman, static_cast<std::int16_t>(t.x), static_cast<std::int16_t>(t.y));
    // Every pixel of the old colour (all inside that disc) takes the new
    // one; nothing else on the screen changes.
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        std::uint8_t expected = before.pixel[y][x];
        if (expected == t.from && std::hypot(x - DiscX(t.x), y - DiscY(t.y)) < 14.0)
          expected = t.to;
        wrong += gGraphics.pixel[y][x] != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "turning " << t.x << "," << t.y;
    EXPECT_EQ(gState.board[CellIndex(t.x, t.y)], t.toHuman ? kHuman : kComputer);
    ExpectDisc(t.x, t.y, t.to);
  }
}

// The pixels of a number drawn alone on a black screen, in the counter's box.
void DrawnAlone(const char* number, int x, int y, std::uint8_t (&out)[24][28]) {
  std::memcpy(&before, &gGraphics, sizeof before);
  std::memset(gGraphics.pixel, kBlack, sizeof gGraphics.pixel);
  DrawStrokeText(x, y, number, 2, kWhite);
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 28; ++c) out[r][c] = gGraphics.pixel[y - 2 + r][x - 2 + c];
  }
  std::memcpy(&gGraphics, &before, sizeof before);
}

TEST_F(BoardScreenTest, ShowScoreReplacesTheNumbers) {
  struct Score {
    int human, computer;
    const char* humanText;
    const char* computerText;
  } scores[] = {{0, 64, "0", "64"}, {64, 0, "64", "0"}, {4, 1, "4", "1"}, {38, 26, "38", "26"}};
  for (const Score& s : scores) {
    int human = s.human;
    int computer = s.computer;
    for (int x = 1; x <= 8; ++x) {
      for (int y = 1; y <= 8; ++y) {
        std::uint8_t& cell = gState.board[CellIndex(x, y)];
        cell = human-- > 0 ? kHuman : (computer-- > 0 ? kComputer : kEmpty);
      }
    }
    std::memcpy(&before, &gGraphics, sizeof before);
    SetDrawColor(kLightRed);  // ShowScore sets white itself
    ShowScore();
    EXPECT_EQ(gState.humanCount, s.human);
    EXPECT_EQ(gState.computerCount, s.computer);
    EXPECT_EQ(gGraphics.drawColor, kWhite);
    struct Counter {
      const char* text;
      int x, y;
    } counters[] = {{s.humanText, 29, 16}, {s.computerText, 539, 16}};
    for (const Counter& c : counters) {
      std::uint8_t expected[24][28];
      DrawnAlone(c.text, c.x, c.y, expected);
      int wrong = 0;
      for (int r = 0; r < 24; ++r) {
        for (int col = 0; col < 28; ++col)
          wrong += Pixel(c.x - 2 + col, c.y - 2 + r) != expected[r][col] ? 1 : 0;
      }
      EXPECT_EQ(wrong, 0) << "counter shows " << c.text << " plus leftovers";
    }
    // Nothing outside the two bars changes.
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inBar = y >= 14 && y <= 37 && ((x >= 27 && x <= 54) || (x >= 537 && x <= 564));
        if (!inBar && gGraphics.pixel[y][x] != before.pixel[y][x]) ++changed;
      }
    }
    EXPECT_EQ(changed, 0);
  }
}

TEST_F(BoardScreenTest, BoardScreenshotForPeople) {
  ShowScore();
  EXPECT_FALSE(SaveScreenshot("board_after_new_game", host.nowUs).empty());
}

// --- The drawing operations under the board ------------------------------------

class GraphicsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(OpenGraphics());
  }
};

TEST_F(GraphicsTest, Bar3DFillsTheFaceAndRaisesItsEdges) {
  for (bool top : {true, false}) {
    BlankGraphics();
    SetFillPattern(kSolidFill, kBlue);
    SetDrawColor(kLightGrey);
    const Rect face = {100, 100, 133, 126};
    DrawBar3D(face.left, face.top, face.right, face.bottom, 4, top);
    std::memset(expectedGrey, 0, sizeof expectedGrey);
    MarkOutline(face, expectedGrey);
    if (top) {
      MarkRaisedEdges(face, expectedGrey);
    } else {
      // Without a top only the side: the lower corner and the back edge.
      for (int y = face.top - 4; y <= face.bottom - 4; ++y) expectedGrey[y][face.right + 4] = true;
      for (int i = 1; i < 4; ++i) expectedGrey[face.bottom - i][face.right + i] = true;
    }
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inside = x > face.left && x < face.right && y > face.top && y < face.bottom;
        const std::uint8_t expected = expectedGrey[y][x] ? kLightGrey : (inside ? kBlue : kBlack);
        wrong += Pixel(x, y) != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "top " << top;
  }
}

TEST_F(GraphicsTest, FloodFillCrossesEveryColourButTheBorder) {
  BlankGraphics();
  SetDrawColor(kWhite);
  DrawRectangle(10, 10, 60, 40);
  // Inside: an earlier interleave fill, lines of other colours, and a white
  // wall with a gap.
  SetFillPattern(kInterleaveFill, kLightCyan);
  FloodFillArea(20, 20, kWhite);
  SetDrawColor(kLightRed);
  DrawLine(11, 30, 59, 30);
  SetDrawColor(kBlue);
  DrawLine(30, 11, 30, 39);
  SetDrawColor(kWhite);
  DrawLine(45, 11, 45, 35);
  // Outside, touching the border: must stay.
  SetDrawColor(kLightGreen);
  DrawLine(0, 5, 70, 5);
  DrawLine(61, 0, 61, 50);
  std::memcpy(&before, &gGraphics, sizeof before);
  SetFillPattern(kSolidFill, kLightRed);
  FloodFillArea(12, 12, kWhite);
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x > 10 && x < 60 && y > 10 && y < 40;
      const bool wall = before.pixel[y][x] == kWhite;
      const std::uint8_t expected = inside && !wall ? kLightRed : before.pixel[y][x];
      wrong += Pixel(x, y) != expected ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
  // A seed on the border colour fills nothing.
  std::memcpy(&before, &gGraphics, sizeof before);
  SetFillPattern(kSolidFill, kBlue);
  FloodFillArea(10, 20, kWhite);
  EXPECT_EQ(std::memcmp(before.pixel, gGraphics.pixel, sizeof before.pixel), 0);
}

TEST_F(GraphicsTest, InterleaveWeavesTheFillColourWithBlack) {
  BlankGraphics();
  SetFillPattern(kInterleaveFill, kLightRed);
  FillBar(0, 0, 31, 31);
  const int red = CountPixels(0, 0, 31, 31, kLightRed);
  EXPECT_EQ(red + CountPixels(0, 0, 31, 31, kBlack), 32 * 32);
  EXPECT_EQ(red, 32 * 32 / 2);
  // Fine: no row or column holds a run of more than two of one colour.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x + 2 < 32; ++x) {
      EXPECT_FALSE(Pixel(x, y) == Pixel(x + 1, y) && Pixel(x, y) == Pixel(x + 2, y))
          << x << "," << y;
      EXPECT_FALSE(Pixel(y, x) == Pixel(y, x + 1) && Pixel(y, x) == Pixel(y, x + 2))
          << y << "," << x;
    }
  }
}

}  // namespace
