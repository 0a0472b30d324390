// Replays: a text file of keys (and clicks) with the virtual times at which
// they arrive, and the transcript of a whole run of the program fed with them.
//
// Key file, one entry a line:
//   <ms> <key> [# comment]
//   <ms> Click <x> <y> [# comment]
// <ms> is the virtual time in milliseconds from program start (never
// decreasing). <key> is one printable character (! to ~), or a name:
// Enter Esc Backspace Tab Space, Up Down Left Right Home End PgUp PgDn Insert
// Delete F1..F10, or CharN (a character code 1..255) / ScanN (an extended key
// by its scan code 1..255). Click is a left click on screen pixel (x, y), x
// 0..639 and y 0..479; the game drops it unless it listens. Lines starting
// with # are comments; blank lines are ignored. "@results <file>" names a
// file beside the key file that the run starts with as its results file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ReplayKey {
  std::int64_t atMs;
  bool extended;  // an extended key: code is its scan code
  std::uint8_t code;
  bool click = false;  // a click on (x, y) instead of a key
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const ReplayKey&) const = default;
};

inline ReplayKey ClickAt(std::int64_t atMs, int x, int y) {
  return {atMs, false, 0, true, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

struct Replay {
  std::vector<ReplayKey> keys;
  std::string resultsFixture;  // file name beside the key file; empty: none
};

// Parses a key file. False with "line N: ..." in error on the first fault.
bool ParseReplay(std::string_view text, Replay& replay, std::string& error);

// The key as a key file writes it.
std::string KeyName(bool extended, std::uint8_t code);

// Gives the host the replay's keys and clicks.
class ScriptedHost;
void AddToScript(ScriptedHost& host, const std::vector<ReplayKey>& keys);

// The key file of a replay, headed by the given comment lines.
std::string FormatReplay(const Replay& replay, const std::vector<std::string>& comments);

// Runs fn in a new empty temporary directory (holding a copy of resultsFile as
// "DURIX.RES" when given), then returns to the previous directory and removes
// the temporary one. listing gets the names left in it, sorted.
void RunInTemporaryDirectory(const std::filesystem::path& resultsFile,
                             const std::function<void()>& fn, std::string* listing = nullptr);

// Runs the program from its start through MainLoop on a scripted host with
// the replay's keys (fixture files are looked up in fixtureDir) and returns the
// transcript: every board after a move, the discs drawn, the speaker changes,
// the messages, each click as kept or dropped, the console at the start of
// each later game and at the end, the exit status and the results file.
std::string RunReplay(const Replay& replay, const std::filesystem::path& fixtureDir);

// The same transcript of a record (record/record.h): its input at the moments
// the game took it, its tables in place of a results file.
struct Record;
std::string RunRecordReplay(const Record& record);
