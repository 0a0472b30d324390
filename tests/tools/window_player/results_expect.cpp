#include "results_expect.h"

#include <cstdio>

namespace {

constexpr std::uint8_t kTitleColor = 12;  // light red
constexpr std::uint8_t kTableColor = 10;  // light green
constexpr std::uint8_t kPromptColor = 3;  // cyan

}  // namespace

Record MakeRecord(const std::string& name, std::int16_t score, std::uint8_t filler) {
  Record record;
  record.fill(filler);
  record[0] = static_cast<std::uint8_t>(name.size() < 8 ? name.size() : 8);
  for (std::size_t i = 0; i < record[0]; ++i) record[1 + i] = static_cast<std::uint8_t>(name[i]);
  const auto bits = static_cast<std::uint16_t>(score);
  record[9] = static_cast<std::uint8_t>(bits & 0xFF);
  record[10] = static_cast<std::uint8_t>(bits >> 8);
  return record;
}

std::string RecordName(const Record& record) {
  const int length = record[0] < 8 ? record[0] : 8;
  return std::string(record.begin() + 1, record.begin() + 1 + length);
}

std::int16_t RecordScore(const Record& record) {
  return static_cast<std::int16_t>(record[9] | (record[10] << 8));
}

int FinalScore(int human, int computer) {
  const int margin = human - computer;
  const int empty = 64 - human - computer;
  if (margin == 0) return empty;
  return margin + 2 * empty * (margin > 0 ? 1 : -1);
}

std::vector<Record> TableAfter(const std::vector<Record>& before, std::int16_t score,
                               const std::string& name, int& place) {
  place = 0;
  const int tenth = before.size() >= 10 ? RecordScore(before[9]) : 0;
  if (score <= tenth) return before;
  std::vector<Record> after = before;
  std::size_t at = 0;
  while (at < after.size() && RecordScore(after[at]) >= score) ++at;
  after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), MakeRecord(name, score, 0));
  if (after.size() > 10) after.resize(10);
  place = static_cast<int>(at) + 1;
  return after;
}

ConsoleGrid TableScreen(const std::vector<Record>& table) {
  ConsoleGrid grid;
  PutText(grid, 35, 5, "Top ten's", kTitleColor);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int row = static_cast<int>(i) + 7;
    char place[16];
    std::snprintf(place, sizeof place, "%2d. ", static_cast<int>(i) + 1);
    PutText(grid, 30, row, place + RecordName(table[i]), kTableColor);
    PutText(grid, 45, row, std::to_string(RecordScore(table[i])), kTableColor);
  }
  PutText(grid, 30, 23, "Tray again (y/n) ? ", kTableColor);
  return grid;
}

ConsoleGrid NamePromptScreen(const std::string& typed) {
  ConsoleGrid grid;
  PutText(grid, 30, 20, "your name : ", kPromptColor);
  PutText(grid, 42, 20, typed, kTitleColor);
  return grid;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  int ch;
  while ((ch = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(ch));
  std::fclose(file);
  return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<Record>& records) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  for (const Record& record : records) std::fwrite(record.data(), 1, record.size(), file);
  return std::fclose(file) == 0;
}

bool FileHoldsTable(const std::vector<std::uint8_t>& bytes, const std::vector<Record>& table,
                    int newPlace, std::string& why) {
  if (bytes.size() != table.size() * 11) {
    why = std::to_string(bytes.size()) + " bytes, not " + std::to_string(table.size()) +
          " records of 11";
    return false;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint8_t* got = bytes.data() + i * 11;
    const Record& want = table[i];
    const bool isNew = static_cast<int>(i) + 1 == newPlace;
    const std::size_t checked = isNew ? 1u + want[0] : 11u;
    bool same = true;
    for (std::size_t b = 0; b < checked; ++b) same = same && got[b] == want[b];
    same = same && got[9] == want[9] && got[10] == want[10];
    if (!same) {
      why = "record " + std::to_string(i + 1) + " differs from \"" + RecordName(want) + "\" " +
            std::to_string(RecordScore(want));
      return false;
    }
  }
  return true;
}
