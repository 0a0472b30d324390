#include "screen/cp437.h"

// Placeholder until the code page table lands: ASCII only.
char32_t Cp437ToUnicode(std::uint8_t ch) { return ch < 128 ? ch : U'?'; }
std::uint8_t UnicodeToCp437(char32_t code) {
  return code >= 32 && code < 127 ? static_cast<std::uint8_t>(code) : 0;
}
int Cp437ToUtf8(std::uint8_t ch, char* out) {
  out[0] = ch == 0 ? ' ' : (ch < 32 || ch >= 127 ? '?' : static_cast<char>(ch));
  return 1;
}
