// Code page 437, the character set of the text console and of names in the results file.
#pragma once

#include <cstdint>

// The Unicode code point of a code page 437 character. Control codes 1..31
// and 127 map to their graphic glyphs, as the PC's screen shows them; 0 is 0.
char32_t Cp437ToUnicode(std::uint8_t ch);

// The code of a Unicode character in code page 437, or 0 when it has none.
// Only codes 32..126 and 128..255 come back: the codes below 32 and 127 are
// control keys on the keyboard, never typed text.
std::uint8_t UnicodeToCp437(char32_t code);

// A console character as plain UTF-8 text: a blank for 0, '?' for the control
// characters 1..31 and 127. Returns the number of bytes written (1..3).
int Cp437ToUtf8(std::uint8_t ch, char* out);

// Decodes the UTF-8 character at text into code. Returns the bytes it takes
// (0 at the end of the text); a malformed sequence takes one byte and gives
// U+FFFD.
int DecodeUtf8(const char* text, char32_t* code);
