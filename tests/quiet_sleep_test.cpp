// The real-time driver asleep through quiet stretches: while the cursor
// blinks in silence it wakes only for pictures and input, and runs the looks
// that fell due meanwhile at once. The player who presses the same keys at
// the same real times must get exactly the same game as from a host that
// wakes for every delay, and the record made of it must play back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/frame_pacer.h"
#include "host/real_time_host.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "record/record_keeper.h"
#include "record/record_start.h"
#include "record/watch_tables.h"
#include "replay.h"
#include "results/results_file.h"

namespace {

const std::filesystem::path kReplayDir = DURIX_REPLAY_DIR;

// What a player saw and heard, in order: every drawing operation (the
// cursor's blinks among them, so a single blink more or less shows) and every
// tone asked.
struct PlayLog {
  std::vector<std::string> draws;
  std::vector<std::uint16_t> tones;
  void Draw(const DrawOp& op) {
    std::string line = std::to_string(static_cast<int>(op.kind));
    for (const int value : {int{op.a}, int{op.b}, int{op.c}, int{op.d}, int{op.e},
                            int{op.drawColor}, int{op.fillPattern}, int{op.fillColor}})
      line += ' ' + std::to_string(value);
    if (op.text != nullptr) line += std::string(" ") + op.text;
    draws.push_back(line);
  }
};

// A stable stand-in for the machine's lateness: how late a sleep to a given
// time ends (up to 1.5 ms), the same whichever way the host sleeps.
std::int64_t LatenessAt(std::int64_t timeUs, unsigned seed) {
  std::uint64_t x = static_cast<std::uint64_t>(timeUs) * 0x9E3779B97F4A7C15ull + seed;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return static_cast<std::int64_t>(x % 1500);
}

// The driver over a platform whose real clock is virtual: it moves only while
// the host sleeps or waits, each sleep ending a little late, and the player's
// keys and clicks come at their real times, each waking a sleep as a real
// platform's event does. sleepsThrough: a quiet sleep goes on to the next
// picture (the new way); otherwise it ends at its time, as any sleep.
class VirtualClockHost : public RealTimeHost {
 public:
  VirtualClockHost(const std::vector<TakenInput>& presses, unsigned seed, bool sleepsThrough)
      : presses(presses), seed(seed), sleepsThrough(sleepsThrough) {}

  bool OpenWindow() override { return true; }
  void OnDraw(const DrawOp& op) override { log.Draw(op); }

  PlayLog log;
  int quietSleeps = 0;
  int overslept = 0;  // quiet sleeps that went on past their delay's end

 protected:
  std::int64_t RealNowUs() override { return realUs; }
  void SleepUntil(std::int64_t untilUs) override {
    AdvanceTo(std::max(realUs, untilUs + LatenessAt(untilUs, seed)), false);
  }
  void SleepQuietly(std::int64_t untilUs) override {
    ++quietSleeps;
    if (!sleepsThrough) {
      SleepUntil(untilUs);
      return;
    }
    const std::int64_t wake = std::max(untilUs, realUs + kQuietFrameIntervalUs);
    const std::int64_t before = realUs;
    AdvanceTo(wake + LatenessAt(wake, seed), true);
    if (realUs > untilUs && untilUs > before) ++overslept;
  }
  void TakeEvents() override {}
  bool AwaitEvents(std::int64_t untilUs) override {
    if (realUs >= untilUs) return false;
    if (untilUs == kNoDeadline && next == presses.size()) throw ScriptEnded{};
    AdvanceTo(untilUs == kNoDeadline ? PressUs(next) : untilUs, true);
    return true;
  }
  void PollEvents() override {
    // The player has gone: the game blinks on alone.
    if (next < presses.size() || KeyQueued() || ClickQueued()) {
      idleSinceUs = -1;
      return;
    }
    if (idleSinceUs < 0) idleSinceUs = realUs;
    if (realUs - idleSinceUs >= 1'000'000) throw ScriptEnded{};
  }
  void ShowPolledFrame() override {}
  void PlayTone(std::uint16_t hz, std::int64_t /*realUs*/, std::int64_t /*timeUs*/) override {
    log.tones.push_back(hz);
  }
  [[noreturn]] void EndWatch() override { std::abort(); }

 private:
  std::int64_t PressUs(std::size_t i) const { return presses[i].at.ms * 1000; }

  // Moves the clock on to untilUs, taking each press at its own time; one
  // wakes the sleep when stopAtInput.
  void AdvanceTo(std::int64_t untilUs, bool stopAtInput) {
    while (next < presses.size() && PressUs(next) <= untilUs) {
      realUs = std::max(realUs, PressUs(next));
      const TakenInput& press = presses[next++];
      if (press.kind == InputKind::kClick || press.kind == InputKind::kTap) {
        HoldClick(press.x, press.y, press.kind == InputKind::kTap);
      } else {
        HoldKey({press.kind == InputKind::kChar ? KeyAction::kCharacter : KeyAction::kScanCode,
                 press.code});
      }
      if (stopAtInput) return;
    }
    realUs = std::max(realUs, untilUs);
  }

  std::vector<TakenInput> presses;
  std::size_t next = 0;
  unsigned seed;
  bool sleepsThrough;
  std::int64_t realUs = 0;
  std::int64_t idleSinceUs = -1;
};

class LoggingScriptedHost : public ScriptedHost {
 public:
  LoggingScriptedHost() { logDrawing = false; }
  void OnDraw(const DrawOp& op) override { log.Draw(op); }
  void SetTone(std::uint16_t hz, std::int64_t atUs) override {
    ScriptedHost::SetTone(hz, atUs);
    log.tones.push_back(hz);
  }
  PlayLog log;
};

Record ReadKeys(const char* name) {
  std::ifstream in(kReplayDir / name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Record keys;
  std::string error;
  EXPECT_TRUE(ParseRecordText(text, keys, error, kKeyFileReading)) << error;
  return keys;
}

// Runs the program from its start on host, as the record says (its table,
// its start), until the input runs out.
void RunProgram(Host& host, const Record& record) {
  const std::filesystem::path fixture =
      record.resultsFixture.empty() ? std::filesystem::path() : kReplayDir / record.resultsFixture;
  std::vector<TopTenTable> tables;
  AppendWatchTables(record.tables, tables);
  RunInTemporaryDirectory(fixture, [&] {
    RestartProgram(&host);
    ApplyRecordStart(record.start);
    if (!tables.empty()) KeepResultsInMemory(tables.data(), static_cast<int>(tables.size()));
    try {
      MainLoop();
    } catch (const ScriptEnded&) {
    }
    KeepResultsInFile();
    SetHost(nullptr);
  });
}

// The same, recorded as --record records a run: the record made.
Record RecordedRun(Host& host, const Record& keys) {
  StartRecording("test", nullptr, RecordSpan::kRun);
  RunProgram(host, keys);
  StopRecording();
  Record record;
  KeptRecord(record);
  return record;
}

class QuietSleepTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuietSleepTest, SameGameAsWakingForEveryDelayAndItsRecordPlaysBack) {
  const Record keys = ReadKeys(GetParam());
  ASSERT_FALSE(keys.inputs.empty());
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(std::string(GetParam()) + ", seed " + std::to_string(seed));
    VirtualClockHost awake(keys.inputs, seed, false);
    const Record awakeRecord = RecordedRun(awake, keys);
    VirtualClockHost asleep(keys.inputs, seed, true);
    const Record asleepRecord = RecordedRun(asleep, keys);

    // The stretches were really slept through: most quiet sleeps went on
    // past their delay.
    ASSERT_GT(asleep.quietSleeps, 0);
    EXPECT_GT(asleep.overslept * 2, asleep.quietSleeps);
    EXPECT_EQ(awake.overslept, 0);

    // Every blink, disc, message and tone the same, and the same record.
    ASSERT_FALSE(asleep.log.draws.empty());
    EXPECT_TRUE(asleep.log.draws == awake.log.draws)
        << asleep.log.draws.size() << " drawings against " << awake.log.draws.size();
    EXPECT_EQ(asleep.log.tones, awake.log.tones);
    EXPECT_EQ(asleepRecord.inputs, awakeRecord.inputs);

    // The record plays back on the scripted host to the very same game.
    LoggingScriptedHost replay;
    for (const TakenInput& input : asleepRecord.inputs) replay.Add(input);
    RunProgram(replay, asleepRecord);
    EXPECT_TRUE(replay.log.draws == asleep.log.draws)
        << replay.log.draws.size() << " drawings against " << asleep.log.draws.size();
    EXPECT_EQ(replay.log.tones, asleep.log.tones);
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, QuietSleepTest, ::testing::ValuesIn(kTimedReplays),
                         [](const auto& info) { return TimedReplayName(info.param); });

}  // namespace
