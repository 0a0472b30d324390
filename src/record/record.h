// A record: the keys and clicks of a run of the program at the moments the
// game took them (pc/input_clock.h), with what else decided its play. Fed
// back at those moments it plays the same games again, disc for disc and
// tone for tone. It holds no name of the player's computer, no path, no time
// of day: only input, moments and the scores the table held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/input_clock.h"

// Raised whenever a change to the game would play a record differently; a
// record of another play is refused rather than shown wrong.
constexpr int kPlayVersion = 1;

// The scores of the table as the game read it before asking for a name:
// whether a game earns a place depends on them alone. Names are left out.
struct RecordedScores {
  int count = 0;  // places in use, 0..10
  std::int16_t scores[10] = {};
  bool operator==(const RecordedScores&) const = default;
};

struct Record {
  std::string version;  // of the program that made it; empty: not said
  int play = kPlayVersion;
  std::vector<TakenInput> inputs;  // in order of their moments
  // Each reading of the table, in order.
  std::vector<RecordedScores> tables;
  // A results file beside the record (test replays): the table it starts from.
  std::string resultsFixture;
};

// The longest record the program reads: some thousand games.
constexpr std::size_t kRecordMaxBytes = 1 << 20;
constexpr std::size_t kRecordMaxInputs = 100'000;
constexpr std::size_t kRecordMaxTables = 10'000;
// Moments beyond this are no game's (some 31 years).
constexpr std::int64_t kRecordLatestMs = 1'000'000'000'000;
