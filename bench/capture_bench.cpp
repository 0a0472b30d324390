// Silent captures as the computer's search makes them: one call per target on
// a restored board. The restore (a 100-byte copy) is measured on its own so it
// can be taken off.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "rules/capture.h"
#include "state/game_state.h"

namespace {

struct Trial {
  Board board;
  std::int16_t x;
  std::int16_t y;
  std::uint8_t me;
  bool legal;
};

bool IsLegal(const Board& board, int x, int y, std::uint8_t me) {
  gState.board = board;
  return CaptureFrom(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), me,
                     me == kHuman ? kComputer : kHuman, false);
}

// Every empty cell, for both sides, of three positions after 0, 20 and 46
// random plies from the opening (the same positions at every run).
std::vector<Trial> MakeTrials() {
  std::mt19937 rng(7);
  Board board{};
  board[CellIndex(4, 4)] = board[CellIndex(5, 5)] = kHuman;
  board[CellIndex(5, 4)] = board[CellIndex(4, 5)] = kComputer;
  std::uint8_t side = kHuman;
  std::vector<Trial> trials;
  int ply = 0;
  for (int stop : {0, 20, 46}) {
    for (; ply < stop; ++ply) {
      std::vector<int> moves;
      for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
          if (board[CellIndex(x, y)] == kEmpty && IsLegal(board, x, y, side))
            moves.push_back(CellIndex(x, y));
      if (!moves.empty()) {
        const int cell = moves[rng() % moves.size()];
        IsLegal(board, cell / kBoardStride, cell % kBoardStride, side);
        board = gState.board;
      }
      side = side == kHuman ? kComputer : kHuman;
    }
    for (int x = 1; x <= 8; ++x) {
      for (int y = 1; y <= 8; ++y) {
        if (board[CellIndex(x, y)] != kEmpty) continue;
        for (std::uint8_t me : {kHuman, kComputer}) {
          trials.push_back({board, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), me,
                            IsLegal(board, x, y, me)});
        }
      }
    }
  }
  return trials;
}

const std::vector<Trial>& Trials(bool legalOnly) {
  static const std::vector<Trial> all = MakeTrials();
  static const std::vector<Trial> legal = [] {
    std::vector<Trial> some;
    for (const Trial& t : all)
      if (t.legal) some.push_back(t);
    return some;
  }();
  return legalOnly ? legal : all;
}

void RunTrials(benchmark::State& state, bool legalOnly, bool capture) {
  const std::vector<Trial>& trials = Trials(legalOnly);
  std::size_t i = 0;
  for (auto _ : state) {
    const Trial& t = trials[i];
    gState.board = t.board;
    benchmark::ClobberMemory();
    if (capture) {
      benchmark::DoNotOptimize(
          CaptureFrom(t.x, t.y, t.me, t.me == kHuman ? kComputer : kHuman, false));
    }
    benchmark::ClobberMemory();
    if (++i == trials.size()) i = 0;
  }
  state.counters["trials"] = static_cast<double>(trials.size());
}

// One silent capture per iteration, legal and illegal targets mixed, plus the restore.
void BM_SilentCaptureAllTargets(benchmark::State& state) {
  RunTrials(state, false, true);
}
// Legal targets only: the captures that change the board, cascades included.
void BM_SilentCaptureLegalTargets(benchmark::State& state) {
  RunTrials(state, true, true);
}
// The restore alone, to subtract.
void BM_RestoreBoardOnly(benchmark::State& state) {
  RunTrials(state, false, false);
}

BENCHMARK(BM_SilentCaptureAllTargets);
BENCHMARK(BM_SilentCaptureLegalTargets);
BENCHMARK(BM_RestoreBoardOnly);

}  // namespace
