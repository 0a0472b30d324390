#include "results/top_ten.h"

#include "pc/console.h"
#include "pc/keyboard.h"
#include "results/final_score.h"
#include "results/results_file.h"
#include "results/top_ten_table.h"
#include "state/game_state.h"
#include "words/game_words.h"

namespace {

constexpr int kPromptColor = 3;   // cyan
constexpr int kTitleColor = 12;   // light red, also the typed name
constexpr int kTableColor = 10;   // light green
constexpr int kTableColumn = 30;  // the prompts and the places
constexpr int kScoreColumn = 45;
constexpr const char* kNamePrompt = "your name : ";
// Quirk: the question has always been spelt "Tray".
constexpr const char* kQuestion = "Tray again (y/n) ? ";
// Quirk: the title has always had its apostrophe.
constexpr const char* kTableTitle = "Top ten's";

// Returns the result as entered, for the save.
ResultEntry AskName(TopTenTable& table, std::int16_t score) {
  SetConsoleColor(kPromptColor);
  MoveConsoleCursor(kTableColumn, 20);
  WriteConsole(kNamePrompt);
  WordsLine(kNamePrompt);
  SetConsoleColor(kTitleColor);
  char name[kNameLength + 1];
  const int length = ReadConsoleLine(name, kNameLength);
  ClearConsole();
  const int place = EnterResult(table, score, name, length);
  return table.entries[place - 1];
}

void ShowTable(const TopTenTable& table) {
  SetConsoleColor(kTitleColor);
  MoveConsoleCursor(35, 5);
  WriteConsole(kTableTitle);
  WriteConsoleLineEnd();
  WordsLine(kTableTitle);
  SetConsoleColor(kTableColor);
  for (int place = 1; place <= table.count; ++place) {
    const ResultEntry& entry = table.entries[place - 1];
    MoveConsoleCursor(kTableColumn, place + 6);
    WriteConsole(place, 2);
    WriteConsole(". ");
    WriteConsoleChars(entry.name, entry.nameLength);
    MoveConsoleCursor(kScoreColumn, place + 6);
    WriteConsole(entry.score, 0);
    WordsTablePlace(place, entry.name, entry.nameLength, entry.score);
  }
}

}  // namespace

bool UpdateTopTen() {
  const std::int16_t score =
      ComputeFinalScore(gState.humanCount, gState.computerCount, gState.boardSize);
  TopTenTable table;
  if (!LoadResults(table)) return false;
  ResultEntry entered{};
  const bool enters = EarnsPlace(table, score);
  if (enters) entered = AskName(table, score);
  ShowTable(table);
  // Written after every game, changed or not. Another copy of the game may
  // have saved meanwhile: the file keeps its entry too.
  if (!SaveResults(enters ? &entered : nullptr)) return false;
  MoveConsoleCursor(kTableColumn, 23);
  WriteConsole(kQuestion);
  WordsLine(kQuestion);
  gState.lastKey = GetKey();
  return true;
}
