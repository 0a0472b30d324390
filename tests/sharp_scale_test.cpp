// The sharp scale against a plain two-step reference (widen by the whole
// factor, then bilinear in floating point), its placement, the rectangles a
// change touches, and clicks mapped back through it.
#include "host/sharp_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "noise_frame.h"
#include "pc/render.h"

namespace {

struct Surface {
  Surface(int width, int height)
      : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, 0xDEAD) {}
  PixelSurface View() { return {pixels.data(), width, height, width}; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int width, height;
  std::vector<std::uint32_t> pixels;
};

// The plainest form of the same scaling: the frame widened by the factor into
// a picture of its own, then each output pixel's centre mapped into it and
// blended from its four neighbours.
std::uint32_t ReferencePixel(const std::vector<std::uint32_t>& frame, const Letterbox& box, int x,
                             int y) {
  const int wide = kScreenWidth * box.factor;
  const int high = kScreenHeight * box.factor;
  const auto widened = [&](int wx, int wy) {
    wx = std::clamp(wx, 0, wide - 1);
    wy = std::clamp(wy, 0, high - 1);
    return frame[static_cast<std::size_t>(wy / box.factor) * kScreenWidth + wx / box.factor];
  };
  const double u = std::max(0.0, (x - box.left + 0.5) * wide / box.width - 0.5);
  const double v = std::max(0.0, (y - box.top + 0.5) * high / box.height - 0.5);
  const int u0 = static_cast<int>(u);
  const int v0 = static_cast<int>(v);
  const double fu = u - u0;
  const double fv = v - v0;
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const auto c = [&](int wx, int wy) { return (widened(wx, wy) >> shift) & 0xFF; };
    const double top = c(u0, v0) * (1 - fu) + c(u0 + 1, v0) * fu;
    const double bottom = c(u0, v0 + 1) * (1 - fu) + c(u0 + 1, v0 + 1) * fu;
    out |= static_cast<std::uint32_t>(std::lround(top * (1 - fv) + bottom * fv)) << shift;
  }
  return out;
}

int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift : {16, 8, 0}) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

TEST(SharpScale, PlacesTheLargestFourByThreePictureThatFits) {
  struct Case {
    int width, height;
    Scaling scaling;
    Letterbox expected;  // factor, left, top, width, height
  };
  const Case cases[] = {
      {1920, 1080, Scaling::kSharp, {2, 240, 0, 1440, 1080}},
      {1920, 1080, Scaling::kInteger, {2, 320, 60, 1280, 960}},
      {2560, 1600, Scaling::kSharp, {3, 213, 0, 2133, 1600}},
      {1280, 960, Scaling::kSharp, {2, 0, 0, 1280, 960}},   // a whole multiple: as integer
      {1300, 960, Scaling::kSharp, {2, 10, 0, 1280, 960}},  // room across only
      {1000, 1000, Scaling::kSharp, {1, 0, 125, 1000, 750}},
      {500, 300, Scaling::kSharp, {1, -70, -90, 640, 480}},  // smaller than the screen: cut
  };
  for (const Case& c : cases) {
    const Letterbox box = PlacePicture(c.width, c.height, c.scaling);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(box.factor, c.expected.factor);
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
  }
}

TEST(SharpScale, MatchesThePlainTwoStepScaleWithinRounding) {
  const std::vector<std::uint32_t> frame = NoiseFrame(7);
  for (const auto& [width, height] : {std::pair{1920, 1080}, {1366, 768}, {1000, 1000}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    Surface surface(width, height);
    const Letterbox box = PlacePicture(width, height, Scaling::kSharp);
    ScalePictureRect(frame.data(), {0, 0, kScreenWidth, kScreenHeight}, box, surface.View());
    int worst = 0;
    for (int y = box.top; y < box.top + box.height; ++y)
      for (int x = box.left; x < box.left + box.width; ++x)
        worst =
            std::max(worst, ChannelDistance(surface.At(x, y), ReferencePixel(frame, box, x, y)));
    // Two roundings to 8 bits and weights in 1/256 steps.
    EXPECT_LE(worst, 2);
    // Nothing outside the picture is written.
    if (box.left > 0) {
      EXPECT_EQ(surface.At(box.left - 1, box.top), 0xDEADu);
    }
  }
}

TEST(SharpScale, AWholeMultipleIsExactlyTheIntegerScale) {
  const std::vector<std::uint32_t> frame = NoiseFrame(3);
  Surface sharp(1280, 960);
  Surface integer(1280, 960);
  ScalePictureRect(frame.data(), {0, 0, kScreenWidth, kScreenHeight},
                   PlacePicture(1280, 960, Scaling::kSharp), sharp.View());
  ScaleFrameRect(frame.data(), {0, 0, kScreenWidth, kScreenHeight},
                 PlacePicture(1280, 960, Scaling::kInteger), integer.View());
  EXPECT_EQ(sharp.pixels, integer.pixels);
}

TEST(SharpScale, AChangedRectangleRedrawsEveryPixelItTouches) {
  // Drawing the new frame's changed rectangle over the old picture gives the
  // new picture, blended edges included; and only inside OutputRectOf.
  const std::vector<std::uint32_t> before = NoiseFrame(1);
  std::vector<std::uint32_t> after = before;
  const ScreenRect changes[] = {{276, 156, 310, 183}, {0, 0, 1, 1}, {639, 479, 640, 480}};
  for (const ScreenRect& r : changes)
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x)
        after[static_cast<std::size_t>(y) * kScreenWidth + x] ^= 0xFFFFFF;
  for (const auto& [width, height] : {std::pair{1920, 1080}, {2560, 1600}, {1366, 768}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const Letterbox box = PlacePicture(width, height, Scaling::kSharp);
    Surface patched(width, height);
    Surface whole(width, height);
    ScalePictureRect(before.data(), {0, 0, kScreenWidth, kScreenHeight}, box, patched.View());
    const std::vector<std::uint32_t> old = patched.pixels;
    for (const ScreenRect& r : changes) ScalePictureRect(after.data(), r, box, patched.View());
    ScalePictureRect(after.data(), {0, 0, kScreenWidth, kScreenHeight}, box, whole.View());
    EXPECT_EQ(patched.pixels, whole.pixels);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        if (old[i] == patched.pixels[i]) continue;
        bool inside = false;
        for (const ScreenRect& r : changes) {
          const ScreenRect out = OutputRectOf(box, r, width, height);
          inside = inside || (x >= out.x0 && x < out.x1 && y >= out.y0 && y < out.y1);
        }
        ASSERT_TRUE(inside) << "changed outside the rectangles at " << x << "," << y;
      }
    }
  }
}

TEST(SharpScale, AClickMapsBackToTheScreenPixelDrawnThere) {
  const Letterbox box = PlacePicture(1920, 1080, Scaling::kSharp);
  struct Case {
    int x, y;
    bool on;
    int screenX, screenY;
  };
  const Case cases[] = {
      {240, 0, true, 0, 0},          // the picture's first pixel
      {1679, 1079, true, 639, 479},  // its last
      {239, 500, false, 0, 0},       // the black beside it
      {1680, 500, false, 0, 0},
      {240 + 451, 541, true, 200, 240},  // screen pixel 200 covers 450 to 452.25 across
  };
  for (const Case& c : cases) {
    int sx = -1;
    int sy = -1;
    EXPECT_EQ(ScreenPixelAt(box, c.x, c.y, sx, sy), c.on) << c.x << "," << c.y;
    if (c.on) {
      EXPECT_EQ(sx, c.screenX);
      EXPECT_EQ(sy, c.screenY);
    }
  }
}

}  // namespace
