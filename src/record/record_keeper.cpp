#include "record/record_keeper.h"

#include "pc/console.h"
#include "pc/framebuffer.h"
#include "pc/keyboard.h"
#include "record/record_text.h"
#include "results/final_score.h"
#include "results/results_file.h"
#include "results/top_ten_table.h"
#include "state/game_state.h"

namespace {

// Nothing is allocated while a game runs: room for a record at the bound.
// Untouched, the room costs the desktop nothing (it is written as it comes).
TakenInput inputs[kRecordMaxInputs];
std::size_t inputCount = 0;
RecordedScores tables[kRecordMaxTables];
std::size_t tableCount = 0;
bool full = false;
bool recording = false;
const char* programVersion = "";
RecordLineWriter writer = nullptr;

// The characters of the names typed, each by the table read before it (1 for
// the first game's): a record shared from a later game leaves them out.
std::uint16_t nameOfTable[kRecordMaxInputs];
// The line being read has had its Enter: what comes after it in the same
// breath is the next question's answer, not the name.
bool lineEnded = false;
// Input on the board since the last table was read: a new game is under way.
bool boardSinceTable = false;
// What a name's character becomes in a record shared from a later game: the
// line takes every character from a space up alike, so the game plays the same.
constexpr std::uint8_t kNameLeftOut = '?';

bool TakenIntoName(const TakenInput& input) {
  return input.kind == InputKind::kChar && input.code >= ' ' && input.code != 127;
}

void NoteNameKey(std::size_t index) {
  const TakenInput& input = inputs[index];
  nameOfTable[index] = 0;
  if (gScreenMode == ScreenMode::kGraphics) boardSinceTable = true;
  if (!gConsole.reading) {
    lineEnded = false;
    return;
  }
  if (input.kind == InputKind::kChar && input.code == kKeyEnter) lineEnded = true;
  if (!lineEnded && TakenIntoName(input))
    nameOfTable[index] = static_cast<std::uint16_t>(tableCount);
}

// Keys typed before the name is asked wait in the queue for it: those up to
// their Enter go into the name when the game earns a place.
void NoteNameTypedAhead(const TopTenTable& table) {
  int queued = QueuedKeyBytes();
  if (queued == 0) return;
  const std::int16_t score =
      ComputeFinalScore(gState.humanCount, gState.computerCount, gState.boardSize);
  if (!EarnsPlace(table, score)) return;
  std::size_t first = inputCount;
  while (first > 0 && queued > 0) {
    --first;
    if (inputs[first].kind == InputKind::kChar) queued -= 1;
    if (inputs[first].kind == InputKind::kScan) queued -= 2;
  }
  for (std::size_t i = first; i < inputCount; ++i) {
    if (inputs[i].kind == InputKind::kChar && inputs[i].code == kKeyEnter) return;
    if (TakenIntoName(inputs[i])) nameOfTable[i] = static_cast<std::uint16_t>(tableCount);
  }
}

void OnInput(const TakenInput& input) {
  // The file gets every line, whatever the memory holds.
  if (writer != nullptr) {
    char line[kRecordLineBytes];
    writer(line, FormatInputLine(input, line));
  }
  if (inputCount == kRecordMaxInputs) {
    full = true;
    return;
  }
  inputs[inputCount] = input;
  NoteNameKey(inputCount++);
}

void OnTableRead(const TopTenTable& table) {
  RecordedScores scores;
  scores.count = table.count;
  for (int i = 0; i < table.count; ++i) scores.scores[i] = table.entries[i].score;
  if (writer != nullptr) {
    char line[kRecordLineBytes];
    writer(line, FormatScoresLine(scores, line));
  }
  // Once input is lost, nothing later would play as it did.
  if (full || tableCount == kRecordMaxTables) {
    full = true;
    return;
  }
  tables[tableCount++] = scores;
  boardSinceTable = false;
  NoteNameTypedAhead(table);
}

}  // namespace

void StartRecording(const char* version, RecordLineWriter line) {
  inputCount = 0;
  tableCount = 0;
  full = false;
  lineEnded = false;
  boardSinceTable = false;
  recording = true;
  programVersion = version;
  writer = line;
  if (writer != nullptr) {
    const std::string header = RecordHeader(version);
    writer(header.data(), header.size());
  }
  SetInputListener(OnInput);
  SetResultsReadListener(OnTableRead);
}

void StopRecording() {
  recording = false;
  writer = nullptr;
  SetInputListener(nullptr);
  SetResultsReadListener(nullptr);
}

bool Recording() {
  return recording;
}

void KeptRecord(Record& record) {
  record = Record();
  record.version = programVersion;
  record.inputs.assign(inputs, inputs + inputCount);
  record.tables.assign(tables, tables + tableCount);
}

void KeptRecordToShare(Record& record) {
  KeptRecord(record);
  // The names of this game, typed after its table was read, stay.
  const std::size_t kept = boardSinceTable ? 0 : tableCount;
  for (std::size_t i = 0; i < inputCount; ++i) {
    if (nameOfTable[i] != 0 && nameOfTable[i] != kept) record.inputs[i].code = kNameLeftOut;
  }
}

bool RecordFull() {
  return full;
}
