// One cycle of the computer's search and decision on fixed positions.
#include <benchmark/benchmark.h>

#include <random>

#include "../tests/ai_support.h"
#include "ai/candidate_tree.h"
#include "ai/choose_move.h"
#include "ai/node_pool.h"

namespace {

// A position with the computer to move after `moves` seeded random moves;
// the first seed from `seed` on that gives one where the computer has a move.
Board ComputerToMove(unsigned seed, int moves) {
  for (;; ++seed) {
    std::mt19937 rng(seed);
    if (PlayRandomMoves(rng, moves) == kComputer && !LegalMoves(kComputer, kHuman).empty()) {
      return gState.board;
    }
  }
}

// Far from any game, but the heaviest kind of search: sixteen kept moves.
Board Crowded() {
  for (unsigned seed = 1;; ++seed) {
    std::mt19937 rng(seed);
    RandomBoard(rng, 50);
    if (LegalMoves(kComputer, kHuman).size() >= kKeptMoves) return gState.board;
  }
}

void Cycle(benchmark::State& state, const Board& position) {
  gState.board = position;
  int discs = 0;
  for (int i = 0; i < kBoardCells; ++i) discs += position[i] != kEmpty;
  for (auto _ : state) {
    gState.board = position;
    BuildCandidateTree();
    benchmark::DoNotOptimize(ChooseMove());
  }
  state.counters["discs"] = discs;
  state.counters["kept"] = keptCount;
  state.counters["nodes"] = nodeCount;
}

void Opening(benchmark::State& state) {
  Cycle(state, ComputerToMove(1, 1));
}
void MiddleGame(benchmark::State& state) {
  Cycle(state, ComputerToMove(1, 21));
}
void EndGame(benchmark::State& state) {
  Cycle(state, ComputerToMove(1, 45));
}
void CrowdedBoard(benchmark::State& state) {
  Cycle(state, Crowded());
}

BENCHMARK(Opening)->Unit(benchmark::kMicrosecond);
BENCHMARK(MiddleGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(EndGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdedBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
