#include "pc/stroke_font.h"

#include <cstring>
#include <string>

#include "pc/graphics.h"
#include "pc/hershey_font.h"
#include "screen_support.h"
#include "support.h"

extern const unsigned char kStrokeFontData[];
extern const std::size_t kStrokeFontDataSize;

namespace {

// --- Reading the font -----------------------------------------------------------

StrokeFontTable parsed;
StrokeFontTable reparsed;

bool SameGlyphs(const StrokeFontTable& a, const StrokeFontTable& b) {
  if (a.glyphCount != b.glyphCount || a.pointCount != b.pointCount) return false;
  for (int g = 0; g < a.glyphCount; ++g) {
    const StrokeGlyph& ga = a.glyph[g];
    const StrokeGlyph& gb = b.glyph[g];
    if (ga.left != gb.left || ga.right != gb.right || ga.firstPoint != gb.firstPoint ||
        ga.pointCount != gb.pointCount)
      return false;
  }
  for (int p = 0; p < a.pointCount; ++p) {
    if (a.point[p].x != b.point[p].x || a.point[p].y != b.point[p].y ||
        a.point[p].continuesStroke != b.point[p].continuesStroke)
      return false;
  }
  return true;
}

const std::string& FontText() {
  static const std::string text(reinterpret_cast<const char*>(kStrokeFontData),
                                kStrokeFontDataSize);
  return text;
}

TEST(HersheyFontTest, EmbeddedFontHoldsThePrintableAsciiGlyphsInOrder) {
  ASSERT_GE(ParseHersheyFont(kStrokeFontData, kStrokeFontDataSize, parsed), 95);
  EXPECT_EQ(StrokeFontGlyphCount(), 95);
  auto glyph = [](char ch) { return parsed.glyph[ch - 32]; };
  EXPECT_EQ(glyph(' ').pointCount, 0);
  // The file gives 'J' empty bounds; it must still take room like 'I'.
  EXPECT_GE(glyph('J').right - glyph('J').left, glyph('I').right - glyph('I').left);
  // '|' is one vertical stroke, '-' one flat bar, '.' a dot on the baseline:
  // each at its ASCII place only if every glyph before it is too.
  const StrokeGlyph bar = glyph('|');
  ASSERT_EQ(bar.pointCount, 2);
  EXPECT_EQ(parsed.point[bar.firstPoint].x, parsed.point[bar.firstPoint + 1].x);
  const StrokeGlyph minus = glyph('-');
  for (int i = 0; i < minus.pointCount; ++i)
    EXPECT_NEAR(parsed.point[minus.firstPoint + i].y, 0, 1);
  const StrokeGlyph dot = glyph('.');
  for (int i = 0; i < dot.pointCount; ++i) {
    EXPECT_GE(parsed.point[dot.firstPoint + i].y, 6);
    EXPECT_LE(parsed.point[dot.firstPoint + i].y, 9);
  }
}

TEST(HersheyFontTest, WrappedGlyphLinesReadLikeWholeOnes) {
  ASSERT_GE(ParseHersheyFont(kStrokeFontData, kStrokeFontDataSize, parsed), 95);
  // Wrap every line at 72 columns and end lines with CR LF, as other copies
  // of the font files are laid out.
  std::string wrapped;
  int column = 0;
  for (char ch : FontText()) {
    if (ch == '\n') {
      wrapped += "\r\n";
      column = 0;
      continue;
    }
    if (column == 72) {
      wrapped += "\r\n";
      column = 0;
    }
    wrapped += ch;
    ++column;
  }
  ASSERT_NE(wrapped.size(), FontText().size() + 96);  // some lines really were wrapped
  ParseHersheyFont(reinterpret_cast<const unsigned char*>(wrapped.data()), wrapped.size(),
                   reparsed);
  EXPECT_TRUE(SameGlyphs(parsed, reparsed));
}

TEST(HersheyFontTest, StopsBeforeATruncatedGlyph) {
  const std::string text = FontText();
  // Cut the third glyph's line short by a few letters.
  const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
  const std::size_t end = text.find('\n', third);
  const std::string cut = text.substr(0, end - 5);
  EXPECT_EQ(
      ParseHersheyFont(reinterpret_cast<const unsigned char*>(cut.data()), cut.size(), reparsed),
      2);
  ParseHersheyFont(kStrokeFontData, kStrokeFontDataSize, parsed);
  EXPECT_EQ(reparsed.pointCount, parsed.glyph[2].firstPoint);
}

// --- Drawing text ---------------------------------------------------------------

class StrokeTextTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(OpenGraphics());
    SetTextFont(kTriplexFont, kHorizontal, 2);
  }
};

struct TextBoxCase {
  const char* text;
  int x, y;
  int left, top, right, bottom;  // where every pixel of the text must lie
  bool capitalsFirst;            // the first letter reaches up to y
};

// The places the game draws text and the boxes it must keep inside: the
// counter bars, the gap before the swatches, the box the pass messages' wipe
// clears, and the end message over the board.
const TextBoxCase kTextBoxes[] = {
    {"64", 29, 16, 27, 14, 54, 37, true},
    {"64", 539, 16, 537, 14, 564, 37, true},
    {":", 59, 14, 59, 14, 69, 37, false},
    {":", 569, 14, 569, 14, 579, 37, false},
    {"I pass !! Now your turn !", 200, 20, 195, 19, 470, 45, true},
    {"You pass !! Now my turn !", 200, 20, 195, 19, 470, 45, true},
    {"Game complete", 230, 20, 195, 19, 470, 45, true},
};

TEST_F(StrokeTextTest, TextStaysInsideItsBox) {
  for (const TextBoxCase& c : kTextBoxes) {
    BlankGraphics();
    DrawText(c.x, c.y, c.text);
    const PixelBox ink = InkBox();
    EXPECT_TRUE(ink.Inside(c.left, c.top, c.right, c.bottom))
        << '"' << c.text << "\" at (" << c.x << "," << c.y << ") drew " << ink;
    // Left-top justified: the text starts right at its point, not far inside.
    EXPECT_LE(ink.left, c.x + 3) << c.text;
    if (c.capitalsFirst) {
      EXPECT_EQ(ink.top, c.y) << c.text;
    }
  }
}

TEST_F(StrokeTextTest, EveryCountFitsTheCounterBars) {
  struct Bar {
    int textX, textY, left, top, right, bottom;
  } bars[] = {{29, 16, 27, 14, 54, 37}, {539, 16, 537, 14, 564, 37}};
  for (const Bar& bar : bars) {
    for (int count = 0; count <= 64; ++count) {
      const std::string number = std::to_string(count);
      BlankGraphics();
      DrawText(bar.textX, bar.textY, number.c_str());
      const PixelBox ink = InkBox();
      EXPECT_TRUE(ink.Inside(bar.left, bar.top, bar.right, bar.bottom))
          << number << " at x " << bar.textX << " drew " << ink;
    }
  }
}

TEST_F(StrokeTextTest, WipeErasesThePassMessages) {
  for (const char* message : {"I pass !! Now your turn !", "You pass !! Now my turn !"}) {
    BlankGraphics();
    DrawText(200, 20, message);
    ASSERT_FALSE(InkBox().Empty());
    SetFillPattern(kSolidFill, kBlack);
    FillBar(195, 19, 470, 45);
    EXPECT_TRUE(InkBox().Empty()) << message << " left " << InkBox();
  }
}

TEST_F(StrokeTextTest, TextTakesTheDrawingColour) {
  for (int color : {kWhite, kLightRed, kBlue}) {
    BlankGraphics();
    SetDrawColor(color);
    DrawText(100, 100, "Game complete");
    const int drawn =
        CountPixels(0, 0, kScreenWidth - 1, kScreenHeight - 1, static_cast<std::uint8_t>(color));
    EXPECT_GT(drawn, 100) << color;
    EXPECT_EQ(drawn + CountPixels(0, 0, kScreenWidth - 1, kScreenHeight - 1, kBlack),
              kScreenWidth * kScreenHeight)
        << color;
  }
}

TEST_F(StrokeTextTest, EveryGlyphLiesWithinItsAdvance) {
  for (int ch = 33; ch <= 126; ++ch) {
    const char text[2] = {static_cast<char>(ch), '\0'};
    BlankGraphics();
    DrawStrokeText(300, 200, text, 2, kWhite);
    const PixelBox ink = InkBox();
    EXPECT_FALSE(ink.Empty()) << text;
    EXPECT_GE(ink.left, 300) << text;
    EXPECT_LE(ink.right, 300 + StrokeTextWidth(text, 2)) << text;
  }
  // Advances add up along a line, give or take the rounding of each end.
  EXPECT_NEAR(StrokeTextWidth("You pass", 2),
              StrokeTextWidth("You ", 2) + StrokeTextWidth("pass", 2), 1);
  EXPECT_EQ(StrokeTextWidth("", 2), 0);
}

TEST_F(StrokeTextTest, SizeScalesTheText) {
  DrawStrokeText(10, 10, "H", 2, kWhite);
  const PixelBox small = InkBox();
  BlankGraphics();
  DrawStrokeText(10, 10, "H", 4, kWhite);
  const PixelBox large = InkBox();
  const int smallHeight = small.bottom - small.top;
  EXPECT_NEAR(large.bottom - large.top, 2 * smallHeight, 1);
  EXPECT_NEAR(StrokeTextWidth("Hello", 4), 2 * StrokeTextWidth("Hello", 2), 1);
}

}  // namespace
