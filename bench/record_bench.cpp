// What recording costs: a key taken with and without a record being written
// (each line goes to a file as the key comes), and the looks the game's own
// clock counts in every run, recorded or not (a blink is two delays and a
// poll every 12 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "pc/input_clock.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "record/record_keeper.h"

namespace {

int recordFd = -1;

void WriteLine(const char* text, std::size_t length) {
  if (write(recordFd, text, length) < 0) std::abort();
}

void TakeKeys(benchmark::State& state, bool recording) {
  ScriptedHost host;
  RestartProgram(&host);
  char path[] = "/tmp/durix-record-bench-XXXXXX";
  recordFd = mkstemp(path);
  if (recordFd < 0) std::abort();
  unlink(path);
  if (recording) StartRecording("bench", WriteLine);
  int taken = 0;
  for (auto _ : state) {
    // A key comes during a poll and is taken: what a held arrow key does.
    BeginPollLook();
    PushCharKey('a');
    EndLook();
    benchmark::DoNotOptimize(GetKey());
    // The record keeps as many keys as a record holds; start it again then.
    if (recording && ++taken == static_cast<int>(kRecordMaxInputs)) {
      state.PauseTiming();
      StartRecording("bench", WriteLine);
      if (ftruncate(recordFd, 0) != 0) std::abort();
      taken = 0;
      state.ResumeTiming();
    }
  }
  StopRecording();
  close(recordFd);
  SetHost(nullptr);
}

void BM_KeyTaken(benchmark::State& state) {
  TakeKeys(state, false);
}
BENCHMARK(BM_KeyTaken);

void BM_KeyTakenAndRecorded(benchmark::State& state) {
  TakeKeys(state, true);
}
BENCHMARK(BM_KeyTakenAndRecorded);

// One blink's looks: two delays and a poll, on the scripted host (its own
// part is a few assignments).
void BM_BlinkLooks(benchmark::State& state) {
  ScriptedHost host;
  host.logDrawing = false;
  RestartProgram(&host);
  host.idleLimitUs = 1LL << 60;
  for (auto _ : state) {
    DelayMs(10);
    DelayMs(2);
    benchmark::DoNotOptimize(KeyWaiting());
  }
  SetHost(nullptr);
}
BENCHMARK(BM_BlinkLooks);

}  // namespace
