// The 8 x 16 console font (a PSF file with a Unicode table), embedded in the binary.
#pragma once

#include <cstdint>

constexpr int kConsoleGlyphWidth = 8;
constexpr int kConsoleGlyphHeight = 16;

// The glyph of a Unicode character: 16 rows, the leftmost pixel in the top
// bit. Null when the font has no glyph for it.
const std::uint8_t* ConsoleGlyphForUnicode(char32_t code);

// The glyph that shows a code page 437 character on the console; null for a
// blank cell, and for a character the font lacks, which is drawn blank too.
const std::uint8_t* ConsoleGlyph(std::uint8_t ch);

// False when the embedded font could not be read.
bool ConsoleFontLoaded();
