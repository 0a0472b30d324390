// The computer's two-level look-ahead: its own moves, the best sixteen kept,
// and a block of the human's best replies for each.
#pragma once

#include <cstdint>

#include "state/board.h"

constexpr int kKeptMoves = 16;
constexpr int kReplySlots = 30;
// Large enough for a whole reply block, so every block keeps up to 30 replies.
constexpr int kSelectionBufferSize = kReplySlots;

// The live board as it was when the search began; the real move is played on it.
extern Board savedBoard;
// Kept computer moves: nodes 1..keptCount, highest score first.
extern std::int16_t keptCount;

// Node number of slot r (1..kReplySlots) of the reply block of kept move t (1..keptCount).
inline int ReplySlotNode(int t, int r) {
  return keptCount + kReplySlots * (t - 1) + r;
}

// Moves the k best nodes of lo..hi to lo..lo+k-1, highest score first, equal
// scores in range order. k is lowered to the range length (0 when hi < lo) and
// to the buffer size. The rest of the range is left with nothing useful.
void SelectBest(std::int16_t lo, std::int16_t hi, std::int16_t& k);

// Builds the tree for the computer to move on the live board. With no legal
// move keptCount and nodeCount are 0 and the board is untouched; otherwise the
// board holds a trial position and the caller restores savedBoard.
void BuildCandidateTree();
