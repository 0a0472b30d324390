#include "art.h"

#include <cmath>
#include <cstdint>

#include "pc/graphics.h"
#include "pc/render.h"
#include "state/game_state.h"
#include "support.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba PixelAt(const Picture& picture, int x, int y) {
  const std::uint8_t* p =
      &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * picture.channels];
  return {p[0], p[1], p[2], picture.channels == 4 ? p[3] : 255};
}

Picture Solid(int width, int height, const std::vector<std::uint32_t>& rgb) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.channels = 3;
  for (const std::uint32_t c : rgb) {
    picture.pixels.push_back(static_cast<std::uint8_t>(c >> 16));
    picture.pixels.push_back(static_cast<std::uint8_t>(c >> 8));
    picture.pixels.push_back(static_cast<std::uint8_t>(c));
  }
  return picture;
}

TEST(ScaleAreaTest, AveragesTheCoveredAreaInLinearLight) {
  // Half black and half white is linear 0.5, which sRGB writes as 188 (0xBC);
  // a third white is 156. A plain average of the stored values would give 128
  // and 85, the darkening that makes small pictures look muddy.
  const struct Case {
    const char* what;
    Picture source;
    int width, height;
    int expected;  // every channel of every new pixel
  } cases[] = {
      {"checker 2x2 to 1x1", Solid(2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}), 1, 1, 188},
      {"stripes 4x1 to 2x1", Solid(4, 1, {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF}), 2, 1, 188},
      {"one white of three", Solid(1, 3, {0x000000, 0xFFFFFF, 0x000000}), 1, 1, 156},
      {"uniform 0xAA, 5x3 to 2x2", Solid(5, 3, std::vector<std::uint32_t>(15, 0xAAAAAA)), 2, 2,
       0xAA},
  };
  for (const Case& c : cases) {
    const Picture scaled = ScaleArea(c.source, c.width, c.height);
    ASSERT_EQ(scaled.width, c.width) << c.what;
    ASSERT_EQ(scaled.height, c.height) << c.what;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Rgba p = PixelAt(scaled, x, y);
        EXPECT_EQ(p.r, c.expected) << c.what << " at " << x << "," << y;
        EXPECT_EQ(p.g, c.expected) << c.what << " at " << x << "," << y;
        EXPECT_EQ(p.b, c.expected) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(ScaleAreaTest, SplitsAPixelBetweenTheNewPixelsItStraddles) {
  // Three pixels into two: the middle one is split half and half, so the left
  // pixel is two thirds white (linear) and the right one stays black.
  const Picture scaled = ScaleArea(Solid(3, 1, {0xFFFFFF, 0x000000, 0x000000}), 2, 1);
  EXPECT_EQ(PixelAt(scaled, 0, 0).r, 213);  // linear 2/3
  EXPECT_EQ(PixelAt(scaled, 1, 0).r, 0);
}

using ArtTest = GameTest;

// The icon at each size is the board as the game draws it: every cell still
// shows what stands on it, the empty ones in the cell face's own blue, and the
// margins that make the picture square are transparent.
TEST_F(ArtTest, IconsShowTheBoardCellByCell) {
  ASSERT_TRUE(DrawArtScene(&host));
  CountDiscs();
  ASSERT_GT(gState.humanCount + gState.computerCount, 4) << "no move was played";
  const PixelRect area = BoardArea();
  const std::uint32_t blue = kPalette[kBlue];
  for (const int size : {48, 128, 256}) {
    const Picture icon = IconOfBoard(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.channels, 4);
    // Opaque rows: one block in the middle, as high as the board's shape gives.
    int first = -1, last = -1;
    for (int y = 0; y < size; ++y) {
      int opaque = 0;
      for (int x = 0; x < size; ++x) opaque += PixelAt(icon, x, y).a == 255 ? 1 : 0;
      ASSERT_TRUE(opaque == 0 || opaque == size) << "size " << size << " row " << y;
      if (opaque == size) {
        if (first < 0) first = y;
        ASSERT_TRUE(last < 0 || last == y - 1) << "size " << size << ": a gap at row " << y;
        last = y;
      }
    }
    const int height = last - first + 1;
    EXPECT_NEAR(height, size * static_cast<double>(area.height) / area.width, 1.0) << size;
    EXPECT_LE(std::abs(first - (size - 1 - last)), 1) << "size " << size << " is not centred";
    ASSERT_GT(first, 0) << "size " << size << ": no transparent margin";

    const double scaleX = static_cast<double>(size) / area.width;
    const double scaleY = static_cast<double>(height) / area.height;
    for (int cx = 1; cx <= 8; ++cx) {
      for (int cy = 1; cy <= 8; ++cy) {
        // The centre of the disc as PutPiece draws it.
        const double sx = gState.boardOriginX + std::lround(gState.cellWidth * (cx - 0.6));
        const double sy = gState.boardOriginY + std::lround(gState.cellHeight * (cy - 0.6));
        const Rgba p = PixelAt(icon, static_cast<int>((sx - area.left + 0.5) * scaleX),
                               first + static_cast<int>((sy - area.top + 0.5) * scaleY));
        const std::uint8_t cell = gState.board[CellIndex(cx, cy)];
        const std::string where = "size " + std::to_string(size) + " cell " + std::to_string(cx) +
                                  "," + std::to_string(cy) + " rgb " + std::to_string(p.r) + "," +
                                  std::to_string(p.g) + "," + std::to_string(p.b);
        if (cell == kEmpty) {
          EXPECT_TRUE(p.r == static_cast<int>(blue >> 16) &&
                      p.g == static_cast<int>((blue >> 8) & 0xFF) &&
                      p.b == static_cast<int>(blue & 0xFF))
              << where << ": not the face's blue";
        } else if (cell == kHuman) {
          EXPECT_TRUE(p.g > p.r + 40 && p.b > p.r + 40) << where << ": not light cyan";
        } else {
          EXPECT_TRUE(p.r > p.g + 40 && p.r > p.b + 40) << where << ": not light red";
        }
      }
    }
  }
}

// The small icon is a corner of the board, drawn by the game with smaller
// cells: every cell the same block of pixels, the grid lines all alike, and
// the two discs in their colours.
TEST_F(ArtTest, SmallIconIsACornerWithEvenCells) {
  ASSERT_TRUE(DrawCornerScene(&host));
  constexpr int kSize = 48;
  const Picture icon = IconOfCorner(kSize);
  ASSERT_EQ(icon.width, kSize);
  ASSERT_EQ(icon.height, kSize);
  ASSERT_EQ(icon.channels, 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(PixelAt(icon, x, y).a, 255) << x << "," << y;
  }
  // Where cell (cx, cy) starts in the icon: the board's corner is a few
  // pixels in, then one pitch a cell.
  const auto blockLeft = [](int cx) { return 3 + (cx - 1) * kCornerCellWidth; };
  const auto blockTop = [](int cy) { return 3 + (cy - 1) * kCornerCellHeight; };
  const auto sameBlock = [&](int ax, int ay, int bx, int by) {
    for (int dy = 0; dy < kCornerCellHeight; ++dy) {
      for (int dx = 0; dx < kCornerCellWidth; ++dx) {
        const Rgba a = PixelAt(icon, blockLeft(ax) + dx, blockTop(ay) + dy);
        const Rgba b = PixelAt(icon, blockLeft(bx) + dx, blockTop(by) + dy);
        if (a.r != b.r || a.g != b.g || a.b != b.b) return false;
      }
    }
    return true;
  };
  // The whole cells in view without a disc look exactly like the first.
  const struct Cell { int x, y; } empty[] = {{2, 1}, {1, 2}, {1, 3}, {2, 3}};
  for (const Cell& c : empty) {
    EXPECT_TRUE(sameBlock(1, 1, c.x, c.y)) << "cell " << c.x << "," << c.y << " differs from 1,1";
  }
  // The face's blue inside the first cell, the discs in theirs.
  const std::uint32_t blue = kPalette[kBlue];
  const Rgba face = PixelAt(icon, blockLeft(1) + 5, blockTop(1) + 5);
  EXPECT_TRUE(face.r == static_cast<int>(blue >> 16) &&
              face.g == static_cast<int>((blue >> 8) & 0xFF) &&
              face.b == static_cast<int>(blue & 0xFF))
      << "rgb " << face.r << "," << face.g << "," << face.b;
  const auto discCentre = [&](int cx, int cy) {
    return PixelAt(icon, blockLeft(cx) + kCornerCellWidth * 4 / 10,
                   blockTop(cy) + kCornerCellHeight * 4 / 10);
  };
  const Rgba human = discCentre(kCornerHumanX, kCornerHumanY);
  EXPECT_TRUE(human.g > human.r + 40 && human.b > human.r + 40) << "not light cyan";
  const Rgba computer = discCentre(kCornerComputerX, kCornerComputerY);
  EXPECT_TRUE(computer.r > computer.g + 40 && computer.r > computer.b + 40) << "not light red";
  EXPECT_FALSE(sameBlock(1, 1, kCornerHumanX, kCornerHumanY)) << "no disc drawn";
}

TEST_F(ArtTest, ScreenshotIsTheWholeScreenDoubled) {
  ASSERT_TRUE(DrawArtScene(&host));
  std::vector<std::uint32_t> frame(kScreenWidth * kScreenHeight);
  RenderScreen(frame.data(), 0);
  const Picture shot = CaptureScreen(2);
  ASSERT_EQ(shot.width, 2 * kScreenWidth);
  ASSERT_EQ(shot.height, 2 * kScreenHeight);
  ASSERT_EQ(shot.channels, 3);
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Rgba p = PixelAt(shot, x, y);
      const std::uint32_t rgb = frame[(y / 2) * kScreenWidth + x / 2];
      wrong += static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b) == rgb ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
