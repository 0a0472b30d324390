#include "words/words_buffer.h"

#include "pc/cp437.h"

namespace {

void AddBytes(WordsBuffer& words, const char* bytes, int count) {
  for (int i = 0; i < count && words.length < kWordsBytes - 1; ++i) {
    words.text[words.length++] = bytes[i];
  }
  words.text[words.length] = '\0';
}

}  // namespace

void ClearWords(WordsBuffer& words) {
  words.length = 0;
  words.text[0] = '\0';
}

void AddWords(WordsBuffer& words, const char* text) {
  int count = 0;
  while (text[count] != '\0') ++count;
  AddBytes(words, text, count);
}

void AddNumber(WordsBuffer& words, long value) {
  char digits[24];
  int count = 0;
  const bool negative = value < 0;
  unsigned long rest = negative ? 0ul - static_cast<unsigned long>(value) : value;
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) AddBytes(words, "-", 1);
  while (count > 0) AddBytes(words, &digits[--count], 1);
}

void AddCellName(WordsBuffer& words, int x, int y) {
  const char name[2] = {static_cast<char>('A' + x - 1), static_cast<char>('0' + y)};
  AddBytes(words, name, 2);
}

void AddCp437(WordsBuffer& words, const char* chars, int count) {
  for (int i = 0; i < count; ++i) {
    char utf8[4];
    const int n = Cp437ToUtf8(static_cast<std::uint8_t>(chars[i]), utf8);
    AddBytes(words, utf8, n);
  }
}
