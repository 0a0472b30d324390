// The window's letterbox: the whole factor and the centred place of the
// screen in any drawing area, and window points mapped back to screen pixels.
#include "host/letterbox.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FitCase {
  const char* name;
  int outputWidth, outputHeight;
  int factor, left, top;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.outputWidth << "x" << c.outputHeight;
}

const FitCase kFits[] = {
    {"Exact", 640, 480, 1, 0, 0},
    {"TwiceExact", 1280, 960, 2, 0, 0},
    {"FullScreen1600x1200", 1600, 1200, 2, 160, 120},
    {"Window1000x700", 1000, 700, 1, 180, 110},
    {"Wide1920x1080", 1920, 1080, 2, 320, 60},
    {"TallNarrow", 700, 2000, 1, 30, 760},
    {"OnePixelShortOfTwice", 1279, 960, 1, 319, 240},
    {"OnePixelShortOfOnce", 639, 479, 1, 0, 0},
    {"MuchSmaller", 320, 200, 1, -160, -140},
    {"Nothing", 0, 0, 1, -320, -240},
    {"Huge", 100000, 80000, 156, 80, 2560},
};

class LetterboxFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFitTest, LargestWholeFactorCentred) {
  const FitCase& c = GetParam();
  const Letterbox box = FitLetterbox(c.outputWidth, c.outputHeight);
  EXPECT_EQ(box.factor, c.factor);
  EXPECT_EQ(box.left, c.left);
  EXPECT_EQ(box.top, c.top);
  EXPECT_EQ(box.width, 640 * c.factor);
  EXPECT_EQ(box.height, 480 * c.factor);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LetterboxFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
  const char* name;
  int outputWidth, outputHeight;
  int x, y;
  bool onPicture;
  int screenX, screenY;
};

void PrintTo(const PointCase& c, std::ostream* os) {
  *os << c.name;
}

const PointCase kPoints[] = {
    {"ScaleOneFirstPixel", 640, 480, 0, 0, true, 0, 0},
    {"ScaleOneLastPixel", 640, 480, 639, 479, true, 639, 479},
    {"ScaleTwoFirstBlock", 1280, 960, 1, 1, true, 0, 0},
    {"ScaleTwoSecondBlock", 1280, 960, 2, 3, true, 1, 1},
    {"ScaleTwoLastPixel", 1280, 960, 1279, 959, true, 639, 479},
    {"FullScreenFirstPixel", 1600, 1200, 160, 120, true, 0, 0},
    {"FullScreenLeftOfThePicture", 1600, 1200, 159, 120, false, 0, 0},
    {"FullScreenAboveThePicture", 1600, 1200, 160, 119, false, 0, 0},
    {"FullScreenLastPixel", 1600, 1200, 1439, 1079, true, 639, 479},
    {"FullScreenRightOfThePicture", 1600, 1200, 1440, 1079, false, 0, 0},
    {"FullScreenBelowThePicture", 1600, 1200, 1439, 1080, false, 0, 0},
    {"FullScreenMiddle", 1600, 1200, 800, 600, true, 320, 240},
    {"FullScreenCorner", 1600, 1200, 0, 0, false, 0, 0},
    {"SmallWindowFirstPixel", 1000, 700, 180, 110, true, 0, 0},
    {"SmallWindowLeftBand", 1000, 700, 179, 300, false, 0, 0},
    {"SmallWindowLastPixel", 1000, 700, 819, 589, true, 639, 479},
    {"SmallWindowRightBand", 1000, 700, 820, 300, false, 0, 0},
    {"SmallWindowBottomBand", 1000, 700, 500, 590, false, 0, 0},
    {"WideLeftBand", 1920, 1080, 319, 500, false, 0, 0},
    {"WideFirstPixel", 1920, 1080, 320, 60, true, 0, 0},
    {"WideLastPixel", 1920, 1080, 1599, 1019, true, 639, 479},
    {"CutPictureLastPixelShown", 639, 479, 638, 478, true, 638, 478},
    {"CutPictureFromItsMiddle", 320, 200, 0, 0, true, 160, 140},
    {"HugeLastPixel", 100000, 80000, 80 + 99839, 2560 + 74879, true, 639, 479},
    {"HugeJustOutside", 100000, 80000, 79, 2560, false, 0, 0},
};

class LetterboxPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(LetterboxPointTest, MapsToTheScreenPixelOrNothing) {
  const PointCase& c = GetParam();
  int x = -1, y = -1;
  const bool on = ScreenPixelAt(FitLetterbox(c.outputWidth, c.outputHeight), c.x, c.y, x, y);
  EXPECT_EQ(on, c.onPicture);
  if (c.onPicture) {
    EXPECT_EQ(x, c.screenX);
    EXPECT_EQ(y, c.screenY);
  } else {
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, LetterboxPointTest, ::testing::ValuesIn(kPoints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LetterboxWindowUnits, PointsInWindowUnitsBecomeOutputPixels) {
  struct Case {
    int windowWidth, windowHeight, outputWidth, outputHeight;
    int x, y, outputX, outputY;
  };
  const Case cases[] = {
      {1280, 960, 1280, 960, 1279, 0, 1279, 0},    // the same: unchanged
      {800, 600, 1600, 1200, 400, 300, 800, 600},  // twice the pixels
      {800, 600, 1600, 1200, 799, 599, 1598, 1198},
      {0, 0, 1280, 960, 17, 23, 17, 23},  // no size known: left alone
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    WindowPointToOutput(c.windowWidth, c.windowHeight, c.outputWidth, c.outputHeight, x, y);
    EXPECT_EQ(x, c.outputX) << c.windowWidth << " -> " << c.outputWidth << " at " << c.x;
    EXPECT_EQ(y, c.outputY) << c.windowHeight << " -> " << c.outputHeight << " at " << c.y;
  }
}

}  // namespace
