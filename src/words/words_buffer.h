// A sentence built in place, without allocation: words are made while a
// game runs.
#pragma once

#include <cstdint>

constexpr int kWordsBytes = 640;

struct WordsBuffer {
  char text[kWordsBytes];
  int length;
};

void ClearWords(WordsBuffer& words);
// Each adds what fits and keeps the text closed with a 0.
void AddWords(WordsBuffer& words, const char* text);
void AddNumber(WordsBuffer& words, long value);
// A cell by its name: column letter A..H from the left, row 1..8 from the top.
void AddCellName(WordsBuffer& words, int x, int y);
// Code page 437 bytes (a typed name) as UTF-8.
void AddCp437(WordsBuffer& words, const char* chars, int count);
