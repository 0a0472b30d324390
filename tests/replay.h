// Replays: a text file of keys (and clicks) with the virtual times at which
// they arrive, and the transcript of a whole run of the program fed with them.
//
// A key file is a record (src/record/record_text.h): "<ms> <key>" and
// "<ms> Click <x> <y>" lines at the game's own time in milliseconds, and
// "@results <file>", a file beside the key file that the run starts with as
// its results file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/scripted/scripted_host.h"
#include "record/record.h"
#include "record/record_keeper.h"
#include "record/record_text.h"

// How the tools read a key file: a record that may name its @results.
inline const RecordReading kKeyFileReading{.testFixtures = true};

// The key file of a record, headed by the given comment lines (a key file
// names no maker: it is no run's).
std::string FormatKeyFile(const Record& record, const std::vector<std::string>& comments);

// Runs fn in a new empty temporary directory (holding a copy of resultsFile as
// "DURIX.RES" when given), then returns to the previous directory and removes
// the temporary one. listing gets the names left in it, sorted.
void RunInTemporaryDirectory(const std::filesystem::path& resultsFile,
                             const std::function<void()>& fn, std::string* listing = nullptr);

// Runs the program from its start through MainLoop on a scripted host with
// the record's inputs (fixture files are looked up in fixtureDir) and returns the
// transcript: every board after a move, the discs drawn, the speaker changes,
// the messages, each click as kept or dropped, the console at the start of
// each later game and at the end, the exit status and the results file.
std::string RunReplay(const Record& record, const std::filesystem::path& fixtureDir);

// The same run with the game's words as the host was given them (kept apart:
// the transcript is the same as RunReplay's, byte for byte).
struct ReplayWords {
  std::string transcript;
  std::vector<SaidWords> said;
  std::vector<std::string> cellWords;  // at the end, column by column (A1, A2, ...)
  int cursorColumn = 0;                // the cell last given as the cursor's
  int cursorRow = 0;
};
ReplayWords RunReplayWithWords(const Record& record, const std::filesystem::path& fixtureDir);

// Runs the program as RunReplay does, but on a host that behaves as a real
// one does (pc/input_clock.h: its clock drifts from the game's, a key lands
// at whatever look comes first after it was pressed; seed chooses how),
// while a record is made of it. keys: what the player presses, at its times
// and from its table file. Returns the transcript; record: the record.
// span: the whole run's record, or the last game's from its own start (the page's).
std::string RunRecorded(const Record& keys, const std::filesystem::path& fixtureDir, unsigned seed,
                        Record& record, RecordSpan span = RecordSpan::kRun);

// What a player saw and heard in a transcript, without the times (a real
// host's clock differs from the game's): the boards, discs, messages, tunes
// and the clicks the game kept, up to the console at the end.
std::string PlayOf(const std::string& transcript);

// The recorded games that the real-time driver's tests play through with a
// real host's timing, and the name of each in their test lists (the file's
// name without ".keys").
inline constexpr const char* kTimedReplays[] = {"normal_game.keys", "mouse_game.keys",
                                                "passes_game.keys", "forfeit.keys"};
std::string TimedReplayName(const char* file);
