#include "pc/console_font.h"

#include <cstddef>

#include "pc/cp437.h"

extern const unsigned char kConsoleFontData[];
extern const std::size_t kConsoleFontDataSize;

namespace {

// PSF version 1: a 4-byte header, the glyph bitmaps, then for each glyph its
// Unicode characters as 16-bit little-endian values ending in 0xFFFF; 0xFFFE
// starts sequences of combining characters, which the console never needs.
constexpr unsigned char kPsf1Magic0 = 0x36;
constexpr unsigned char kPsf1Magic1 = 0x04;
constexpr unsigned char kPsf1Mode512 = 0x01;
constexpr unsigned char kPsf1ModeHasTable = 0x02;
constexpr unsigned kTableEnd = 0xFFFF;
constexpr unsigned kSequenceStart = 0xFFFE;

bool loaded = false;
bool valid = false;
const unsigned char* glyphs = nullptr;
const unsigned char* table = nullptr;
std::size_t tableSize = 0;
int glyphCount = 0;
// The glyph index of each code page 437 character, -1 when the font lacks it.
int cp437Glyph[256];

unsigned ReadWord(std::size_t at) {
  return table[at] | (table[at + 1] << 8);
}

// Calls visit(glyph, code) for every single character of the Unicode table.
template <typename Visit>
void ForEachMapping(Visit visit) {
  int glyph = 0;
  bool inSequence = false;
  for (std::size_t at = 0; at + 1 < tableSize && glyph < glyphCount; at += 2) {
    const unsigned word = ReadWord(at);
    if (word == kTableEnd) {
      ++glyph;
      inSequence = false;
    } else if (word == kSequenceStart) {
      inSequence = true;
    } else if (!inSequence) {
      visit(glyph, static_cast<char32_t>(word));
    }
  }
}

void Load() {
  if (loaded) return;
  loaded = true;
  for (int& g : cp437Glyph) g = -1;
  const unsigned char* data = kConsoleFontData;
  if (kConsoleFontDataSize < 4 || data[0] != kPsf1Magic0 || data[1] != kPsf1Magic1) return;
  if (data[3] != kConsoleGlyphHeight || (data[2] & kPsf1ModeHasTable) == 0) return;
  glyphCount = (data[2] & kPsf1Mode512) != 0 ? 512 : 256;
  const std::size_t bitmapBytes = static_cast<std::size_t>(glyphCount) * kConsoleGlyphHeight;
  if (kConsoleFontDataSize < 4 + bitmapBytes) return;
  glyphs = data + 4;
  table = glyphs + bitmapBytes;
  tableSize = kConsoleFontDataSize - 4 - bitmapBytes;
  valid = true;
  // The first glyph listed for a character wins.
  ForEachMapping([](int glyph, char32_t code) {
    for (int ch = 1; ch < 256; ++ch) {
      if (cp437Glyph[ch] < 0 && Cp437ToUnicode(static_cast<std::uint8_t>(ch)) == code) {
        cp437Glyph[ch] = glyph;
      }
    }
  });
}

}  // namespace

const std::uint8_t* ConsoleGlyphForUnicode(char32_t code) {
  Load();
  if (!valid) return nullptr;
  const std::uint8_t* found = nullptr;
  ForEachMapping([&](int glyph, char32_t mapped) {
    if (found == nullptr && mapped == code) found = glyphs + glyph * kConsoleGlyphHeight;
  });
  return found;
}

const std::uint8_t* ConsoleGlyph(std::uint8_t ch) {
  Load();
  if (!valid || ch == 0 || ch == ' ' || cp437Glyph[ch] < 0) return nullptr;
  return glyphs + cp437Glyph[ch] * kConsoleGlyphHeight;
}

bool ConsoleFontLoaded() {
  Load();
  return valid;
}
