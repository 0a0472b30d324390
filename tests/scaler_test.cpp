// The whole-factor scaler against the plainest possible scaling of the whole
// frame, pixel by pixel, border and edges included.
#include "host/scaler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "noise_frame.h"
#include "pc/render.h"

namespace {

constexpr std::uint32_t kUnwritten = 0xAB123456;  // the top byte is never written

struct ScaleCase {
  const char* name;
  int width, height;
  int largestFactor;
  ScreenRect rect;
  // A factor forced on the picture, with its corner (0: the scaler's own place).
  int forcedFactor, forcedLeft, forcedTop;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

const ScaleCase kCases[] = {
    {"Exact", 640, 480, kLargestFactor, {0, 0, 640, 480}, 0, 0, 0},
    {"ExactCorner", 640, 480, kLargestFactor, {630, 470, 640, 480}, 0, 0, 0},
    {"TwiceWhole", 1280, 960, kLargestFactor, {0, 0, 640, 480}, 0, 0, 0},
    {"TwiceBoardCursor", 1280, 960, kLargestFactor, {300, 200, 342, 232}, 0, 0, 0},
    {"Window1000x700", 1000, 700, kLargestFactor, {0, 0, 640, 480}, 0, 0, 0},
    {"Window1000x700Cell", 1000, 700, kLargestFactor, {8, 40, 16, 56}, 0, 0, 0},
    {"Wide1920x1080", 1920, 1080, kLargestFactor, {0, 0, 640, 480}, 0, 0, 0},
    {"Wide1920x1080Corners", 1920, 1080, kLargestFactor, {600, 0, 640, 30}, 0, 0, 0},
    {"OddSizeCentring", 1925, 1447, kLargestFactor, {1, 1, 639, 479}, 0, 0, 0},
    {"SmallerThanThePicture", 500, 300, kLargestFactor, {0, 0, 640, 480}, 0, 0, 0},
    {"SmallerRectAtTheCutEdge", 500, 300, kLargestFactor, {60, 80, 100, 120}, 0, 0, 0},
    {"RectWhollyCutOff", 500, 300, kLargestFactor, {0, 0, 60, 80}, 0, 0, 0},
    {"FactorCapped", 2600, 2000, 3, {0, 0, 640, 480}, 0, 0, 0},
    {"FactorCappedRect", 2600, 2000, 3, {100, 100, 150, 130}, 0, 0, 0},
    {"BlocksCutAtEveryEdge", 1003, 701, kLargestFactor, {0, 0, 640, 480}, 3, -458, -370},
    {"BlocksCutRect", 1003, 701, kLargestFactor, {150, 120, 200, 170}, 3, -458, -370},
    {"RectOffTheFrame", 1280, 960, kLargestFactor, {-20, -20, 700, 500}, 0, 0, 0},
};

class ScalerTest : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override {
    const ScaleCase& c = GetParam();
    pitch = c.width + 7;  // rows further apart than their width
    surface.assign(static_cast<std::size_t>(pitch) * c.height, kUnwritten);
    box = PlaceScaledFrame(c.width, c.height, c.largestFactor);
    if (c.forcedFactor != 0) {
      box = {c.forcedFactor, c.forcedLeft, c.forcedTop, kScreenWidth * c.forcedFactor,
             kScreenHeight * c.forcedFactor};
    }
  }
  PixelSurface Surface() { return {surface.data(), GetParam().width, GetParam().height, pitch}; }
  // The frame scaled the simplest way: every output pixel looked up alone.
  std::uint32_t Expected(const std::vector<std::uint32_t>& frame, int x, int y) const {
    const int fx = x - box.left;
    const int fy = y - box.top;
    if (fx < 0 || fy < 0 || fx >= kScreenWidth * box.factor || fy >= kScreenHeight * box.factor)
      return 0;
    return frame[static_cast<std::size_t>((fy / box.factor) * kScreenWidth + fx / box.factor)];
  }
  std::uint32_t At(int x, int y) const { return surface[static_cast<std::size_t>(y) * pitch + x]; }

  int pitch = 0;
  std::vector<std::uint32_t> surface;
  Letterbox box{};
};

TEST_P(ScalerTest, BorderAndWholeFrameMatchTheNaiveScale) {
  const ScaleCase& c = GetParam();
  const std::vector<std::uint32_t> frame = NoiseFrame(1);
  FillLetterboxBorder(box, Surface());
  ScaleFrameRect(frame.data(), {0, 0, kScreenWidth, kScreenHeight}, box, Surface());
  int wrong = 0;
  int padding = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) wrong += At(x, y) != Expected(frame, x, y) ? 1 : 0;
    for (int x = c.width; x < pitch; ++x) padding += At(x, y) != kUnwritten ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(padding, 0);
}

TEST_P(ScalerTest, ARectangleChangesItsBlocksAndNothingElse) {
  const ScaleCase& c = GetParam();
  const std::vector<std::uint32_t> oldFrame = NoiseFrame(1);
  const std::vector<std::uint32_t> newFrame = NoiseFrame(2);
  FillLetterboxBorder(box, Surface());
  ScaleFrameRect(oldFrame.data(), {0, 0, kScreenWidth, kScreenHeight}, box, Surface());
  ScaleFrameRect(newFrame.data(), c.rect, box, Surface());
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const int fx = x - box.left;
      const int fy = y - box.top;
      const bool inRect = fx >= 0 && fy >= 0 &&
                          RectContains(c.rect, fx / box.factor, fy / box.factor) &&
                          fx < kScreenWidth * box.factor && fy < kScreenHeight * box.factor;
      wrong += At(x, y) != Expected(inRect ? newFrame : oldFrame, x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, ScalerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScalerOversize, NoPictureInAWindowFarLargerThanTheDesktop) {
  struct Case {
    int width, height, desktopWidth, desktopHeight;
    bool fits;
  };
  const Case cases[] = {
      {1280, 960, 1600, 1200, true},      // the usual window
      {1600, 1200, 1600, 1200, true},     // full screen
      {3200, 2400, 1600, 1200, true},     // twice the desktop: the last that does
      {3201, 960, 1600, 1200, false},     // too wide alone
      {1280, 2401, 1600, 1200, false},    // too high alone
      {8000, 6000, 1600, 1200, false},    // made huge from outside
      {32767, 32767, 2560, 1600, false},  // the largest an X window can be
      {8000, 6000, 5120, 3200, true},     // a desktop of two large displays
      {32767, 32767, 0, 0, true},         // desktop unknown: every size
      {0, 960, 1600, 1200, false},        // nothing to draw into
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFitsWindow(c.width, c.height, c.desktopWidth, c.desktopHeight), c.fits)
        << c.width << "x" << c.height << " on " << c.desktopWidth << "x" << c.desktopHeight;
  }
}

TEST(ScalerOversize, NoPictureLargerThanAnEightKDisplayWhateverTheDesktop) {
  // A desktop of two 8K displays would let PictureFitsWindow draw into far
  // more; the bound holds memory to one display's worth.
  struct Case {
    int width, height;
    bool within;
  };
  const Case cases[] = {
      {7680, 4320, true},     // an 8K display full screen
      {7681, 4320, false},    // a pixel more
      {15360, 4320, false},   // twice 7680 x 2160
      {32767, 32767, false},  // the largest X window, desktop unknown
      {1280, 960, true},     {0, 480, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureWithinBound(c.width, c.height), c.within) << c.width << "x" << c.height;
  }
}

TEST(ScalerPlacement, TheLetterboxUntilTheLargestFactorThenCentred) {
  struct Case {
    int width, height, largestFactor;
  };
  const Case cases[] = {{640, 480, kLargestFactor},
                        {1920, 1080, kLargestFactor},
                        {500, 300, kLargestFactor},
                        {2600, 2000, 3},
                        {32767, 32767, kLargestFactor},
                        {100000, 80000, kLargestFactor},
                        {1280, 960, 0}};
  for (const Case& c : cases) {
    const Letterbox fit = FitLetterbox(c.width, c.height);
    const Letterbox placed = PlaceScaledFrame(c.width, c.height, c.largestFactor);
    const int cap = c.largestFactor < 1 ? 1 : c.largestFactor;
    const int factor = fit.factor < cap ? fit.factor : cap;
    EXPECT_EQ(placed.factor, factor) << c.width << "x" << c.height;
    EXPECT_EQ(placed.width, kScreenWidth * factor);
    EXPECT_EQ(placed.height, kScreenHeight * factor);
    EXPECT_EQ(placed.left, (c.width - placed.width) / 2) << c.width;
    EXPECT_EQ(placed.top, (c.height - placed.height) / 2) << c.height;
  }
  EXPECT_EQ(PlaceScaledFrame(32767, 32767).factor, kLargestFactor);
  const Letterbox wide = PlaceScaledFrame(1920, 1080);
  EXPECT_EQ(wide.factor, 2);
  EXPECT_EQ(wide.left, 320);
  EXPECT_EQ(wide.top, 60);
}

}  // namespace
