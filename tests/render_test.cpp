#include "pc/render.h"

#include <cstring>
#include <vector>

#include "pc/console.h"
#include "pc/console_font.h"
#include "pc/cp437.h"
#include "pc/graphics.h"
#include "support.h"

namespace {

TEST(ConsoleFontTest, FindsTheGlyphOfEveryPrintableCharacter) {
  ASSERT_TRUE(ConsoleFontLoaded());
  for (int ch = 33; ch <= 126; ++ch) {
    const std::uint8_t* glyph = ConsoleGlyph(static_cast<std::uint8_t>(ch));
    ASSERT_NE(glyph, nullptr) << ch;
    EXPECT_EQ(glyph, ConsoleGlyphForUnicode(static_cast<char32_t>(ch))) << ch;
  }
  // The upper half of the code page: accents, box drawing, Greek.
  for (int ch : {0x80, 0x82, 0x9B, 0xB0, 0xB3, 0xC4, 0xC5, 0xC9, 0xDB, 0xE0, 0xE3, 0xF8}) {
    EXPECT_NE(ConsoleGlyph(static_cast<std::uint8_t>(ch)), nullptr) << ch;
    EXPECT_EQ(ConsoleGlyph(static_cast<std::uint8_t>(ch)),
              ConsoleGlyphForUnicode(Cp437ToUnicode(static_cast<std::uint8_t>(ch))))
        << ch;
  }
  EXPECT_NE(std::memcmp(ConsoleGlyph('A'), ConsoleGlyph('B'), kConsoleGlyphHeight), 0);
  EXPECT_EQ(ConsoleGlyph(' '), nullptr);
  EXPECT_EQ(ConsoleGlyph(0), nullptr);
  EXPECT_EQ(ConsoleGlyphForUnicode(0x3042), nullptr);  // not in this font
}

class RenderTest : public GameTest {
 protected:
  std::uint32_t At(int x, int y) const {
    return frame[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  void Render(std::int64_t nowUs) { RenderScreen(frame.data(), nowUs); }

  // Checks the 8 x 16 pixels of console cell (column, row), 1-based, against
  // a glyph (null: blank) in a colour.
  void ExpectCell(int column, int row, const std::uint8_t* glyph, int color) {
    const int left = (column - 1) * kConsoleGlyphWidth;
    const int top = kConsoleTop + (row - 1) * kConsoleGlyphHeight;
    int wrong = 0;
    for (int gy = 0; gy < kConsoleGlyphHeight; ++gy) {
      for (int gx = 0; gx < kConsoleGlyphWidth; ++gx) {
        const bool ink = glyph != nullptr && (glyph[gy] & (0x80 >> gx)) != 0;
        wrong += At(left + gx, top + gy) != (ink ? kPalette[color] : kPalette[0]) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "cell " << column << "," << row;
  }

  std::vector<std::uint32_t> frame =
      std::vector<std::uint32_t>(kScreenWidth * kScreenHeight, 0x123456);
};

TEST_F(RenderTest, ConsoleCellsShowTheirGlyphsInTheirColours) {
  ClearConsole();
  MoveConsoleCursor(35, 5);
  SetConsoleColor(kLightRed);
  WriteConsole("Top ten's");
  MoveConsoleCursor(80, 24);  // the last column (the last cell would scroll)
  SetConsoleColor(kLightGreen);
  WriteConsole("\xDB");  // a full block
  Render(0);
  const char* text = "Top ten's";
  for (int i = 0; text[i] != '\0'; ++i) {
    ExpectCell(35 + i, 5, ConsoleGlyph(static_cast<std::uint8_t>(text[i])), kLightRed);
  }
  ExpectCell(80, 24, ConsoleGlyph(0xDB), kLightGreen);
  EXPECT_EQ(At(639, 423), kPalette[kLightGreen]);  // the block fills its cell to the corner
  ExpectCell(1, 1, nullptr, 0);
  // 40 black rows above and below the 400 rows of text.
  for (int x = 0; x < kScreenWidth; x += 7) {
    for (int y : {0, 39, 440, 479}) EXPECT_EQ(At(x, y), 0u) << x << "," << y;
  }
}

TEST_F(RenderTest, CharactersTheFontLacksAreBlank) {
  ASSERT_EQ(ConsoleGlyphForUnicode(Cp437ToUnicode(0x01)), nullptr);  // the smiling face
  ASSERT_EQ(ConsoleGlyphForUnicode(Cp437ToUnicode(0xB2)), nullptr);  // the dark shade
  ClearConsole();
  SetConsoleColor(kWhite);
  WriteConsole("A\x01\xB2Z");
  Render(0);
  ExpectCell(1, 1, ConsoleGlyph('A'), kWhite);
  ExpectCell(2, 1, nullptr, kWhite);
  ExpectCell(3, 1, nullptr, kWhite);
  ExpectCell(4, 1, ConsoleGlyph('Z'), kWhite);
}

TEST_F(RenderTest, CursorBlinksWhileALineIsRead) {
  ClearConsole();
  MoveConsoleCursor(42, 20);
  SetConsoleColor(kLightRed);
  const int left = 41 * kConsoleGlyphWidth;
  const int underline = kConsoleTop + 19 * kConsoleGlyphHeight + 15;
  struct Case {
    bool reading;
    std::int64_t nowUs;
    bool shown;
  } cases[] = {{true, 0, true},         {true, 249999, true}, {true, 250000, false},
               {true, 499999, false},   {true, 500000, true}, {true, 10100000, true},
               {true, 10300000, false}, {false, 0, false},    {false, 100000, false}};
  for (const Case& c : cases) {
    gConsole.reading = c.reading;
    Render(c.nowUs);
    for (int gx = 0; gx < kConsoleGlyphWidth; ++gx) {
      EXPECT_EQ(At(left + gx, underline), c.shown ? kPalette[kLightRed] : 0u)
          << c.nowUs << " " << c.reading;
    }
    EXPECT_EQ(At(left, underline - 8), 0u);  // an underline, not a block
    EXPECT_EQ(At(left + 8, underline), 0u);  // one cell wide
  }
  gConsole.reading = false;
}

TEST_F(RenderTest, GraphicsScreenGoesThroughThePalette) {
  ASSERT_TRUE(OpenGraphics());
  for (int color = 0; color < 16; ++color)
    PutPixel(10 + color, 470, static_cast<std::uint8_t>(color));
  Render(0);
  for (int color = 0; color < 16; ++color) EXPECT_EQ(At(10 + color, 470), kPalette[color]) << color;
  EXPECT_EQ(kPalette[kBlue], 0x0000AAu);
  EXPECT_EQ(kPalette[kLightCyan], 0x55FFFFu);
  EXPECT_EQ(kPalette[kLightRed], 0xFF5555u);
  EXPECT_EQ(At(0, 0), 0u);
}

}  // namespace
