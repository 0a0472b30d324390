#include "results/top_ten_table.h"

#include <cstring>

void ClearTopTen(TopTenTable& table) {
  std::memset(&table, 0, sizeof table);
}

bool EarnsPlace(const TopTenTable& table, std::int16_t score) {
  // Quirk: an empty slot 10 scores 0, so a table with room left still turns
  // away a score of 0 or below.
  return score > table.entries[kTopTenSize - 1].score;
}

int EnterResult(TopTenTable& table, std::int16_t score, const char* name, int nameLength) {
  int place = 1;
  while (place <= table.count && table.entries[place - 1].score >= score) ++place;
  if (place > kTopTenSize) place = kTopTenSize;  // cannot happen for a score that earns a place
  for (int p = kTopTenSize - 1; p >= place; --p) table.entries[p] = table.entries[p - 1];

  ResultEntry& entry = table.entries[place - 1];
  std::memset(&entry, 0, sizeof entry);
  if (nameLength < 0) nameLength = 0;
  if (nameLength > kNameLength) nameLength = kNameLength;
  entry.nameLength = static_cast<std::uint8_t>(nameLength);
  std::memcpy(entry.name, name, static_cast<std::size_t>(nameLength));
  entry.score = score;
  if (table.count < kTopTenSize) ++table.count;
  return place;
}
