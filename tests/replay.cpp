#include "replay.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "record/record_keeper.h"
#include "record/record_start.h"
#include "record/record_text.h"
#include "record/watch_tables.h"
#include "results/results_file.h"
#include "state/game_state.h"

namespace {

// Virtual microseconds as milliseconds, with the fraction only when there is one.
std::string Ms(std::int64_t us) {
  char text[40];
  if (us % 1000 == 0) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(us / 1000));
  } else {
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(us / 1000),
                  static_cast<long long>(us % 1000));
  }
  return text;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c < 32 || c >= 127 || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The scripted host, writing down what a player would see and hear.
class TranscriptHost : public ScriptedHost {
 public:
  TranscriptHost() { logDrawing = false; }

  void SetTone(std::uint16_t hz, std::int64_t atUs) override {
    if (!soundOpen) {
      sound = "sound " + Ms(atUs) + ":";
      soundItems = 0;
      soundOpen = true;
    } else if (atUs != lastToneUs) {
      SoundItem("+" + Ms(atUs - lastToneUs));
    }
    SoundItem(hz == 0 ? "off" : std::to_string(hz));
    lastToneUs = atUs;
    if (hz == 0) EndSound();
  }

  void OnClick(int x, int y, bool kept) override {
    Line("click " + Ms(nowUs) + " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
         (kept ? "kept" : "dropped"));
  }

  void OnDraw(const DrawOp& op) override {
    switch (op.kind) {
      case DrawKind::kOpen:
        if (++games > 1) Console("console before game " + std::to_string(games));
        Line("open " + Ms(nowUs) + " game " + std::to_string(games));
        break;
      case DrawKind::kText:
        if (op.a == 29 && op.b == 16) {
          humanCounter = op.text;
        } else if (op.a == 539 && op.b == 16) {
          BoardAfterMove(op.text);
        } else {
          Line("text " + Ms(nowUs) + " (" + std::to_string(op.a) + "," + std::to_string(op.b) +
               ") " + Quoted(op.text));
        }
        break;
      case DrawKind::kCircle:
        DiscDrawn(op);
        break;
      case DrawKind::kBar:
        // The counters' own backgrounds come with every board line.
        if ((op.a == 27 || op.a == 537) && op.b == 14) break;
        Line("bar " + Ms(nowUs) + " (" + std::to_string(op.a) + "," + std::to_string(op.b) + ")-(" +
             std::to_string(op.c) + "," + std::to_string(op.d) + ") fill " +
             std::to_string(op.fillPattern) + "/" + std::to_string(op.fillColor));
        break;
      default:
        break;  // the board's cells, the panels, the cursor's blink
    }
  }

  void Line(const std::string& line) {
    EndSound();
    out += line;
    out += '\n';
  }

  void Console(const std::string& title) {
    Line(title + ":");
    static char text[kConsoleTextBytes];
    ConsoleAsText(text, sizeof text);
    std::string_view rest(text);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view row = rest.substr(0, end);
      Line(row.empty() ? "|" : "| " + std::string(row));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  std::string out;

 private:
  // Items per line of a long run of tones.
  static constexpr int kSoundItemsPerLine = 32;

  void SoundItem(const std::string& item) {
    if (soundItems == kSoundItemsPerLine) {
      out += sound + '\n';
      sound = "   ";
      soundItems = 0;
    }
    sound += ' ' + item;
    ++soundItems;
  }

  void EndSound() {
    if (!soundOpen) return;
    out += sound + '\n';
    soundOpen = false;
  }

  void DiscDrawn(const DrawOp& op) {
    // The disc's centre lies 0.6 of a cell back from the cell's far corner.
    const double fx = static_cast<double>(op.a - gState.boardOriginX) / gState.cellWidth + 0.6;
    const double fy = static_cast<double>(op.b - gState.boardOriginY) / gState.cellHeight + 0.6;
    const int x = static_cast<int>(fx + 0.5);
    const int y = static_cast<int>(fy + 0.5);
    const char* side = op.fillColor == kLightCyan ? "H" : op.fillColor == kLightRed ? "C" : "?";
    Line("put " + Ms(nowUs) + " " + side + " " + std::to_string(x) + "," + std::to_string(y));
  }

  void BoardAfterMove(const char* computerCounter) {
    Line("board " + Ms(nowUs) + " H=" + humanCounter + " C=" + computerCounter);
    for (int y = 1; y <= 8; ++y) {
      std::string row = "  ";
      for (int x = 1; x <= 8; ++x) row += ".HC?"[gState.board[CellIndex(x, y)] & 3];
      Line(row);
    }
  }

  std::string sound;
  int soundItems = 0;
  bool soundOpen = false;
  std::int64_t lastToneUs = 0;
  std::string humanCounter;
  int games = 0;
};

// A host as a real one behaves: its clock runs on while the game computes and
// while it draws, a delay ends a little late, a poll now and then finds the
// display busy and delivers nothing, and a key is delivered at whatever look
// comes first after it was pressed (its time on this clock). The game's
// timeline then drifts from what its delays add up to, and keys land on other
// blinks than their times alone would say.
class RealTimeLikeHost : public TranscriptHost {
 public:
  RealTimeLikeHost(const std::vector<TakenInput>& inputs, unsigned seed)
      : inputs(inputs), rng(seed) {}

  void WaitUntil(std::int64_t timeUs) override {
    nowUs = std::max(nowUs, timeUs) + Random(1500);
    Deliver(false);
  }

  void PumpEvents() override {
    nowUs += Random(400);
    if (Random(60) == 0) nowUs += 20'000 + Random(40'000);  // a slow frame
    Deliver(true);
    if (KeyQueued() || ClickQueued() || next < inputs.size()) {
      idleSince = -1;
      return;
    }
    if (idleSince < 0) idleSince = nowUs;
    if (nowUs - idleSince >= idleLimitUs) throw ScriptEnded{};
  }

  void WaitForInput() override {
    Deliver(false);
    if (KeyQueued() || ClickQueued()) return;
    if (next >= inputs.size()) throw ScriptEnded{};
    nowUs = std::max(nowUs, inputs[next].at.ms * 1000) + Random(900);
    Deliver(false);
  }

 private:
  std::int64_t Random(std::int64_t below) { return static_cast<std::int64_t>(rng() % below); }

  void Deliver(bool mayBeBusy) {
    if (mayBeBusy && Random(3) == 0) return;
    while (next < inputs.size() && inputs[next].at.ms * 1000 <= nowUs) {
      const TakenInput& input = inputs[next++];
      idleSince = -1;
      switch (input.kind) {
        case InputKind::kClick:
        case InputKind::kTap: {
          const bool kept = PushClick(input.x, input.y, input.kind == InputKind::kTap);
          clicksKept += kept;
          OnClick(input.x, input.y, kept);
          break;
        }
        case InputKind::kScan:
          PushScanKey(input.code);
          break;
        case InputKind::kChar:
          PushCharKey(input.code);
          break;
      }
    }
  }

  std::vector<TakenInput> inputs;
  std::size_t next = 0;
  std::mt19937 rng;
  std::int64_t idleSince = -1;
};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The results file entry by entry; a piece shorter than an entry in hex.
std::string ResultsText() {
  if (!std::filesystem::exists("DURIX.RES")) return "results file: none\n";
  const std::string bytes = ReadWhole("DURIX.RES");
  std::string text = "results file: " + std::to_string(bytes.size()) + " bytes\n";
  std::size_t at = 0;
  for (; at + 11 <= bytes.size(); at += 11) {
    const auto length = static_cast<unsigned char>(bytes[at]);
    const std::string name = bytes.substr(at + 1, length <= 8 ? length : 8);
    const auto score = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at + 9]) |
                                                 static_cast<unsigned char>(bytes[at + 10]) << 8);
    text += "  length " + std::to_string(length) + " " + Quoted(name) + " " +
            std::to_string(score) + "\n";
  }
  if (at < bytes.size()) text += "  and " + std::to_string(bytes.size() - at) + " more bytes\n";
  return text;
}

}  // namespace

std::string FormatKeyFile(const Record& record, const std::vector<std::string>& comments) {
  std::string text;
  for (const std::string& comment : comments) text += "# " + comment + "\n";
  if (!record.resultsFixture.empty()) text += "@results " + record.resultsFixture + "\n";
  if (!IsProgramStart(record.start)) {
    std::string start(kRecordStartLineBytes, '\0');
    text.append(start.data(), FormatStartLine(record.start, start.data()));
  }
  char line[kRecordLineBytes];
  for (const RecordedScores& scores : record.tables)
    text.append(line, FormatScoresLine(scores, line));
  for (const TakenInput& input : record.inputs) text.append(line, FormatInputLine(input, line));
  return text;
}

void RunInTemporaryDirectory(const std::filesystem::path& resultsFile,
                             const std::function<void()>& fn, std::string* listing) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "durix-replay-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  const fs::path directory = pattern;
  const fs::path previous = fs::current_path();
  auto leave = [&] {
    if (listing != nullptr) {
      std::set<std::string> names;
      for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
      listing->clear();
      for (const std::string& name : names) *listing += (listing->empty() ? "" : " ") + name;
    }
    fs::current_path(previous);
    fs::remove_all(directory);
  };
  try {
    if (!resultsFile.empty()) fs::copy_file(resultsFile, directory / "DURIX.RES");
    fs::current_path(directory);
    fn();
  } catch (...) {
    leave();
    throw;
  }
  leave();
}

namespace {

std::string RunOn(TranscriptHost& host, const Record& record,
                  const std::filesystem::path& fixtureDir, bool script) {
  std::string listing;
  const std::filesystem::path fixture =
      record.resultsFixture.empty() ? std::filesystem::path() : fixtureDir / record.resultsFixture;
  // A record's games read the tables it holds, as a watch of it does.
  std::vector<TopTenTable> tables;
  AppendWatchTables(record.tables, tables);
  RunInTemporaryDirectory(
      fixture,
      [&] {
        RestartProgram(&host);
        ApplyRecordStart(record.start);
        if (!tables.empty()) KeepResultsInMemory(tables.data(), static_cast<int>(tables.size()));
        if (script)
          for (const TakenInput& input : record.inputs) host.Add(input);
        try {
          const int status = MainLoop();
          host.Line("end " + Ms(host.nowUs) + " exit status " + std::to_string(status) + ", " +
                    std::to_string(host.keysLeft()) + " keys never arrived" +
                    (KeyQueued() ? ", more keys left in the queue" : ""));
        } catch (const ScriptEnded&) {
          host.Line("end " + Ms(host.nowUs) + " the keys ran out");
        }
        KeepResultsInFile();
        host.Console("console");
        host.out += ResultsText();
        SetHost(nullptr);
      },
      &listing);
  return host.out + "directory: " + listing + "\n";
}

}  // namespace

std::string RunReplay(const Record& record, const std::filesystem::path& fixtureDir) {
  TranscriptHost host;
  return RunOn(host, record, fixtureDir, true);
}

ReplayWords RunReplayWithWords(const Record& record, const std::filesystem::path& fixtureDir) {
  TranscriptHost host;
  ReplayWords words;
  words.transcript = RunOn(host, record, fixtureDir, true);
  words.said = host.said;
  words.cellWords.assign(host.cellWords.begin(), host.cellWords.end());
  words.cursorColumn = host.cursorColumn;
  words.cursorRow = host.cursorRow;
  return words;
}

std::string RunRecorded(const Record& keys, const std::filesystem::path& fixtureDir, unsigned seed,
                        Record& record, RecordSpan span) {
  RealTimeLikeHost host(keys.inputs, seed);
  StartRecording("test", nullptr, span);
  std::string transcript;
  try {
    transcript = RunOn(host, keys, fixtureDir, false);
  } catch (...) {
    StopRecording();
    throw;
  }
  StopRecording();
  KeptRecord(record);
  return transcript;
}

std::string PlayOf(const std::string& transcript) {
  std::string play;
  std::size_t at = 0;
  while (at < transcript.size()) {
    std::size_t end = transcript.find('\n', at);
    if (end == std::string::npos) end = transcript.size();
    std::string line = transcript.substr(at, end - at);
    at = end + 1;
    if (line == "console:") break;
    const bool kept = line.rfind("board ", 0) == 0 || line.rfind("put ", 0) == 0 ||
                      line.rfind("text ", 0) == 0 || line.rfind("bar ", 0) == 0 ||
                      line.rfind("open ", 0) == 0 || line.rfind("sound ", 0) == 0 ||
                      line.rfind("  ", 0) == 0 ||
                      (line.rfind("click ", 0) == 0 && line.find(" kept") != std::string::npos);
    if (!kept) continue;
    // Without the time: the word, then what follows the time.
    if (line[0] != ' ') {
      const std::size_t word = line.find(' ');
      const std::size_t time = line.find_first_of(" :", word + 1);
      line = line.substr(0, word) + (time == std::string::npos ? "" : line.substr(time));
    }
    play += line + '\n';
  }
  return play;
}

std::string TimedReplayName(const char* file) {
  const std::string name = file;
  return name.substr(0, name.find('.'));
}
