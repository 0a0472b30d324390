#include "record/record_keeper.h"

#include "record/record_text.h"
#include "results/results_file.h"

namespace {

// Nothing is allocated while a game runs: room for some hundred games.
constexpr std::size_t kKeptInputs = 40'000;
constexpr std::size_t kKeptTables = 2'000;

TakenInput inputs[kKeptInputs];
std::size_t inputCount = 0;
RecordedScores tables[kKeptTables];
std::size_t tableCount = 0;
bool full = false;
bool recording = false;
const char* programVersion = "";
RecordLineWriter writer = nullptr;

void OnInput(const TakenInput& input) {
  // The file gets every line, whatever the memory holds.
  if (writer != nullptr) {
    char line[kRecordLineBytes];
    writer(line, FormatInputLine(input, line));
  }
  if (inputCount == kKeptInputs) {
    full = true;
    return;
  }
  inputs[inputCount++] = input;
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
  if (full || tableCount == kKeptTables) {
    full = true;
    return;
  }
  tables[tableCount++] = scores;
}

}  // namespace

void StartRecording(const char* version, RecordLineWriter line) {
  inputCount = 0;
  tableCount = 0;
  full = false;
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

bool RecordFull() {
  return full;
}
