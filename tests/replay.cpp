#include "replay.h"

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "record/record.h"
#include "results/results_file.h"
#include "state/game_state.h"

namespace {

struct NamedKey {
  const char* name;
  bool extended;
  std::uint8_t code;
};

constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", false, 13}, {"Esc", false, 27},   {"Backspace", false, 8}, {"Tab", false, 9},
    {"Space", false, 32}, {"Up", true, 72},     {"Down", true, 80},      {"Left", true, 75},
    {"Right", true, 77},  {"Home", true, 71},   {"End", true, 79},       {"PgUp", true, 73},
    {"PgDn", true, 81},   {"Insert", true, 82}, {"Delete", true, 83},    {"F1", true, 59},
    {"F2", true, 60},     {"F3", true, 61},     {"F4", true, 62},        {"F5", true, 63},
    {"F6", true, 64},     {"F7", true, 65},     {"F8", true, 66},        {"F9", true, 67},
    {"F10", true, 68},
}};

constexpr std::int64_t kLatestMs = 1'000'000'000'000;  // about 31 years of play

const NamedKey* FindNamed(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return &k;
  return nullptr;
}

const NamedKey* FindCode(bool extended, std::uint8_t code) {
  for (const NamedKey& k : kNamedKeys)
    if (k.extended == extended && k.code == code) return &k;
  return nullptr;
}

// Decimal digits only, at most limit; false otherwise.
bool ParseNumber(std::string_view digits, std::int64_t limit, std::int64_t& value) {
  if (digits.empty() || digits.size() > 13) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= limit;
}

bool ParseKey(std::string_view token, ReplayKey& key, std::string& why) {
  if (token.size() == 1) {
    const auto c = static_cast<unsigned char>(token[0]);
    if (c > ' ' && c < 127) {
      key.extended = false;
      key.code = c;
      return true;
    }
  }
  if (const NamedKey* named = FindNamed(token)) {
    key.extended = named->extended;
    key.code = named->code;
    return true;
  }
  for (const auto& [prefix, extended] : {std::pair<std::string_view, bool>{"Char", false},
                                         std::pair<std::string_view, bool>{"Scan", true}}) {
    if (token.substr(0, prefix.size()) != prefix || token.size() == prefix.size()) continue;
    std::int64_t code = 0;
    if (!ParseNumber(token.substr(prefix.size()), 255, code) || code == 0) {
      why = std::string(prefix) + " takes a code from 1 to 255: '" + std::string(token) + "'";
      return false;
    }
    key.extended = extended;
    key.code = static_cast<std::uint8_t>(code);
    return true;
  }
  why = "unknown key '" + std::string(token) + "'";
  return false;
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > begin) tokens.push_back(line.substr(begin, i - begin));
  }
  return tokens;
}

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

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The results file record by record; a piece shorter than a record in hex.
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

bool ParseReplay(std::string_view text, Replay& replay, std::string& error) {
  replay = Replay();
  int number = 0;
  bool fixtureNamed = false;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::vector<std::string_view> tokens = Tokens(line);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (tokens.empty() || tokens[0][0] == '#') continue;
    if (tokens[0][0] == '@') {
      // Anything after the directive's argument must be a comment.
      if (tokens.size() > 2 && tokens[2][0] != '#')
        return fail("unexpected '" + std::string(tokens[2]) + "' after the key");
      if (tokens[0] != "@results")
        return fail("unknown directive '" + std::string(tokens[0]) + "'");
      if (tokens.size() < 2) return fail("@results needs a file name");
      const std::string_view name = tokens[1];
      if (name.find('/') != std::string_view::npos || name == "." || name == "..")
        return fail("@results takes a file beside the key file, not '" + std::string(name) + "'");
      if (fixtureNamed) return fail("a second @results");
      fixtureNamed = true;
      replay.resultsFixture = name;
      continue;
    }
    ReplayKey key{};
    if (!ParseNumber(tokens[0], kLatestMs, key.atMs))
      return fail("bad time '" + std::string(tokens[0]) + "': milliseconds as digits expected");
    if (tokens.size() < 2) return fail("no key after the time");
    if (tokens[1] == "Click") {
      std::int64_t x = 0, y = 0;
      if (tokens.size() < 4 || tokens[2][0] == '#' || tokens[3][0] == '#')
        return fail("Click needs a pixel: x and y");
      if (!ParseNumber(tokens[2], kScreenWidth - 1, x) ||
          !ParseNumber(tokens[3], kScreenHeight - 1, y))
        return fail("Click takes x from 0 to 639 and y from 0 to 479: '" + std::string(tokens[2]) +
                    " " + std::string(tokens[3]) + "'");
      if (tokens.size() > 4 && tokens[4][0] != '#')
        return fail("unexpected '" + std::string(tokens[4]) + "' after the click");
      key = ClickAt(key.atMs, static_cast<int>(x), static_cast<int>(y));
    } else {
      // Anything after the key must be a comment.
      if (tokens.size() > 2 && tokens[2][0] != '#')
        return fail("unexpected '" + std::string(tokens[2]) + "' after the key");
      std::string why;
      if (!ParseKey(tokens[1], key, why)) return fail(why);
    }
    if (!replay.keys.empty() && key.atMs < replay.keys.back().atMs)
      return fail("time " + std::to_string(key.atMs) + " comes before the previous key's " +
                  std::to_string(replay.keys.back().atMs));
    replay.keys.push_back(key);
  }
  return true;
}

std::string KeyName(bool extended, std::uint8_t code) {
  if (const NamedKey* named = FindCode(extended, code)) return named->name;
  if (!extended && code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
  return (extended ? "Scan" : "Char") + std::to_string(code);
}

std::string FormatReplay(const Replay& replay, const std::vector<std::string>& comments) {
  std::string text;
  for (const std::string& comment : comments) text += "# " + comment + "\n";
  if (!replay.resultsFixture.empty()) text += "@results " + replay.resultsFixture + "\n";
  for (const ReplayKey& key : replay.keys) {
    if (key.click) {
      text += std::to_string(key.atMs) + " Click " + std::to_string(key.x) + " " +
              std::to_string(key.y) + "\n";
    } else {
      text += std::to_string(key.atMs) + " " + KeyName(key.extended, key.code) + "\n";
    }
  }
  return text;
}

void AddToScript(ScriptedHost& host, const std::vector<ReplayKey>& keys) {
  for (const ReplayKey& key : keys) {
    if (key.click) {
      host.AddClick(key.atMs, key.x, key.y);
    } else if (key.extended) {
      host.AddScan(key.atMs, key.code);
    } else {
      host.AddChar(key.atMs, key.code);
    }
  }
}

void RunInTemporaryDirectory(const std::filesystem::path& resultsFile,
                             const std::function<void()>& fn, std::string* listing) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "durix-replay-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  const fs::path directory = pattern;
  const fs::path previous = fs::current_path();
  if (!resultsFile.empty()) fs::copy_file(resultsFile, directory / "DURIX.RES");
  fs::current_path(directory);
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
    fn();
  } catch (...) {
    leave();
    throw;
  }
  leave();
}

std::string RunReplay(const Replay& replay, const std::filesystem::path& fixtureDir) {
  TranscriptHost host;
  std::string listing;
  const std::filesystem::path fixture =
      replay.resultsFixture.empty() ? std::filesystem::path() : fixtureDir / replay.resultsFixture;
  RunInTemporaryDirectory(
      fixture,
      [&] {
        RestartProgram(&host);
        AddToScript(host, replay.keys);
        try {
          const int status = MainLoop();
          host.Line("end " + Ms(host.nowUs) + " exit status " + std::to_string(status) + ", " +
                    std::to_string(host.keysLeft()) + " keys never arrived" +
                    (KeyQueued() ? ", more keys left in the queue" : ""));
        } catch (const ScriptEnded&) {
          host.Line("end " + Ms(host.nowUs) + " the keys ran out");
        }
        host.Console("console");
        host.out += ResultsText();
        SetHost(nullptr);
      },
      &listing);
  return host.out + "directory: " + listing + "\n";
}

std::string RunRecordReplay(const Record& record) {
  TranscriptHost host;
  // The tables the games read, as the record keeps them: scores, no names.
  std::vector<TopTenTable> tables;
  for (const RecordedScores& scores : record.tables) {
    TopTenTable table;
    ClearTopTen(table);
    table.count = scores.count;
    for (int i = 0; i < scores.count; ++i) table.entries[i].score = scores.scores[i];
    tables.push_back(table);
  }
  RunInTemporaryDirectory({}, [&] {
    RestartProgram(&host);
    KeepResultsInMemory(tables.data(), static_cast<int>(tables.size()));
    for (const TakenInput& input : record.inputs) host.Add(input);
    try {
      const int status = MainLoop();
      host.Line("end " + Ms(host.nowUs) + " exit status " + std::to_string(status) + ", " +
                std::to_string(host.keysLeft()) + " keys never arrived");
    } catch (const ScriptEnded&) {
      host.Line("end " + Ms(host.nowUs) + " the keys ran out");
    }
    host.Console("console");
    KeepResultsInMemory(nullptr, 0);
    SetHost(nullptr);
  });
  return host.out;
}
