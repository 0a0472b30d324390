// The top-ten table as it is held during one results screen.
#pragma once

#include <cstdint>

constexpr int kTopTenSize = 10;
constexpr int kNameLength = 8;

struct ResultEntry {
  std::uint8_t nameLength;  // 0..kNameLength
  // Code page 437 bytes as typed. Only the first nameLength count; the rest
  // are kept as they were read so that an unchanged table is written back
  // byte for byte.
  char name[kNameLength];
  std::int16_t score;
};

struct TopTenTable {
  ResultEntry entries[kTopTenSize];  // place 1 first
  int count;                         // places in use; the slots behind are empty
};

// Ten empty slots (empty name, score 0), none in use.
void ClearTopTen(TopTenTable& table);

// A score earns a place when it beats slot 10, which scores 0 while the
// table is not full: equalling the tenth is not enough.
bool EarnsPlace(const TopTenTable& table, std::int16_t score);

// Puts the result at its place, below any equal scores, moving the places
// behind down one and dropping the old tenth when full. The name is cut to
// kNameLength. Returns the place, 1..10. Only for a score that earns a place.
int EnterResult(TopTenTable& table, std::int16_t score, const char* name, int nameLength);
