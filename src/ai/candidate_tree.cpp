#include "ai/candidate_tree.h"

#include <array>

#include "ai/evaluate.h"
#include "ai/node_pool.h"
#include "rules/capture.h"
#include "state/game_state.h"

Board savedBoard{};
std::int16_t keptCount = 0;

namespace {

std::array<Node, kSelectionBufferSize> selection;

// Tries every empty cell for `me` on the position `from`, silently, scoring each
// legal one into a new node and copying `from` back after it.
void TryAllMoves(const Board& from, std::uint8_t me, std::uint8_t opp) {
  const int n = gState.boardSize;
  for (std::int16_t x = 1; x <= n; ++x) {
    for (std::int16_t y = 1; y <= n; ++y) {
      if (gState.board[CellIndex(x, y)] != kEmpty) continue;
      // A failed trial leaves the board untouched: only a success needs the copy back.
      if (!CaptureFrom(x, y, me, opp, false)) continue;
      EvaluateMove(x, y, me, opp);
      gState.board = from;
    }
  }
}

}  // namespace

void SelectBest(std::int16_t lo, std::int16_t hi, std::int16_t& k) {
  if (hi - lo + 1 < k) k = static_cast<std::int16_t>(hi < lo ? 0 : hi - lo + 1);
  if (k > kSelectionBufferSize) k = kSelectionBufferSize;
  for (int p = 0; p < k; ++p) {
    std::int16_t best = kTakenScore;
    int picked = lo;
    // Strictly greater: among equal scores the lowest-numbered node wins.
    for (int i = lo; i <= hi; ++i) {
      if (PoolNode(i).score > best) {
        best = PoolNode(i).score;
        picked = i;
      }
    }
    selection[p] = PoolNode(picked);
    PoolNode(picked).score = kTakenScore;
  }
  for (int p = 0; p < k; ++p) PoolNode(lo + p) = selection[p];
}

void BuildCandidateTree() {
  savedBoard = gState.board;
  nodeCount = 0;

  TryAllMoves(savedBoard, kComputer, kHuman);
  std::int16_t kept = kKeptMoves;
  SelectBest(1, static_cast<std::int16_t>(nodeCount), kept);
  keptCount = kept;
  nodeCount = static_cast<std::uint16_t>(keptCount);

  for (int t = 1; t <= keptCount; ++t) {
    const int base = nodeCount;
    const Board& position = PoolNode(t).board;
    gState.board = position;
    TryAllMoves(position, kHuman, kComputer);
    std::int16_t replies = kReplySlots;
    SelectBest(static_cast<std::int16_t>(base + 1), static_cast<std::int16_t>(nodeCount), replies);
    for (int r = replies + 1; r <= kReplySlots; ++r) PoolNode(base + r).score = kNoReplyScore;
    // Replies beyond the thirtieth are dropped.
    nodeCount = static_cast<std::uint16_t>(base + kReplySlots);
  }
}
