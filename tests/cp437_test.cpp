/*
 * Checks the conversions between code page 437 bytes, Unicode and UTF-8 in both directions. A
 * table pins single codes, and loops cover the whole upper half and printable ASCII. One test
 * sends bytes through the emulated console and reads them back as text. The last tests decode
 * UTF-8 one character at a time, including malformed input, and use the returned length to step
 * through a string.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/console.h"
#include "support.h"

namespace {

struct CodeCase {
  std::uint8_t code;
  char32_t unicode;
  const char* plainText;  // what Cp437ToUtf8 writes
};

// The codes 0x01 to 0x1F and 0x7F listed here have a picture in Unicode but become a question mark
// as plain text; code 0 becomes a space.
const CodeCase kCodes[] = {
    {0x00, 0x0000, " "}, {0x01, 0x263A, "?"}, {0x03, 0x2665, "?"}, {0x0D, 0x266A, "?"},
    {0x1F, 0x25BC, "?"}, {0x20, 0x0020, " "}, {0x41, 0x0041, "A"}, {0x7E, 0x007E, "~"},
    {0x7F, 0x2302, "?"}, {0x80, 0x00C7, "Ç"}, {0x82, 0x00E9, "é"}, {0x9E, 0x20A7, "₧"},
    {0xB0, 0x2591, "░"}, {0xC4, 0x2500, "─"}, {0xDB, 0x2588, "█"}, {0xE1, 0x00DF, "ß"},
    {0xE6, 0x00B5, "µ"}, {0xF9, 0x2219, "∙"}, {0xFE, 0x25A0, "■"}, {0xFF, 0x00A0, "\u00A0"},
};

TEST(Cp437Test, CodesAndTheirCharacters) {
  for (const CodeCase& c : kCodes) {
    EXPECT_EQ(std::uint32_t{Cp437ToUnicode(c.code)}, std::uint32_t{c.unicode}) << int(c.code);
    // The text is built from the returned length, so it needs no terminator. The longest
    // characters listed take three bytes.
    char out[4] = {};
    const int length = Cp437ToUtf8(c.code, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), c.plainText) << int(c.code);
  }
}

// Coming back to the same code also proves that no two upper codes share a character.
TEST(Cp437Test, UpperHalfRoundTrips) {
  for (int code = 128; code <= 255; ++code) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_GE(std::uint32_t{unicode}, 0xA0u) << code;  // never ASCII, never a C1 control
    EXPECT_EQ(UnicodeToCp437(unicode), code) << code;
  }
  for (int code = 32; code <= 126; ++code)
    EXPECT_EQ(UnicodeToCp437(static_cast<char32_t>(code)), code);
}

TEST(Cp437Test, CharactersWithoutATypedCode) {
  // No code, or only a control code that typing never produces.
  for (char32_t unicode : {0x0000u, 0x0007u, 0x001Bu, 0x007Fu, 0x0080u, 0x20ACu, 0x0100u, 0x263Au,
                           0x2302u, 0x3042u, 0x1F600u}) {
    // Zero is the answer for "no code". U+263A and U+2302 get it although codes 0x01 and 0x7F map
    // to them, so the two directions are not full inverses.
    EXPECT_EQ(UnicodeToCp437(unicode), 0) << std::hex << std::uint32_t{unicode};
  }
}

using ConsoleTextTest = GameTest;

TEST_F(ConsoleTextTest, ConsoleAsTextWritesUtf8AndReplacesControlCharacters) {
  ClearConsole();
  // Covers an upper-half letter, a control code, 0x7F and a line-drawing character. A list of
  // single characters gets no terminator by itself, hence the explicit one.
  const char line[] = {'\x82', 't', '\x82', ' ', '\x01', '\x7F', '\xC4', '\0'};
  WriteConsole(line);
  char text[64];
  ConsoleAsText(text, sizeof text);
  EXPECT_EQ(std::string(text), "été ??─\n");
}

// Malformed input yields U+FFFD and a length of 1, whatever length its first byte announced, so a
// caller moves on by one byte and can pick up the next valid character.
TEST(Utf8Test, DecodesOneCharacter) {
  const struct {
    const char* text;
    int length;
    char32_t code;
  } cases[] = {
      {"y", 1, U'y'},
      {"\xC3\xA9", 2, U'\u00E9'},      // é
      {"\xE2\x82\xAC", 3, U'\u20AC'},  // €
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xC0\xAF", 1, U'\uFFFD'},          // overlong
      {"\xE2\x82", 1, U'\uFFFD'},          // cut short
      {"\x80x", 1, U'\uFFFD'},             // stray continuation byte
      {"\xED\xA0\x80", 1, U'\uFFFD'},      // surrogate
      {"\xF4\x90\x80\x80", 1, U'\uFFFD'},  // past Unicode
  };
  for (const auto& c : cases) {
    char32_t code = 0;
    EXPECT_EQ(DecodeUtf8(c.text, &code), c.length) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
  char32_t code = 0;
  EXPECT_EQ(DecodeUtf8("", &code), 0);
}

TEST(Utf8Test, WalksTextOfSeveralCharacters) {
  const char* text = "a\xC3\xA9z";
  char32_t codes[4] = {};
  int n = 0;
  char32_t code;
  // A length of 0 at the terminator ends the loop. The text advances by 1, 2 and 1 bytes here.
  while (const int length = DecodeUtf8(text, &code)) {
    // Stops before a fifth character could be written past the array.
    ASSERT_LT(n, 4);
    codes[n++] = code;
    text += length;
  }
  ASSERT_EQ(n, 3);
  EXPECT_EQ(codes[0], U'a');
  EXPECT_EQ(codes[1], U'\u00E9');
  EXPECT_EQ(codes[2], U'z');
}

}  // namespace
