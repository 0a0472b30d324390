// The computer player's store of searched positions: one fixed pool for the
// whole run, so a search never allocates.
#pragma once

#include <array>
#include <cstdint>

#include "state/board.h"

// One stored position: its score, the move that led to it, and the board after
// that move and its whole cascade.
struct Node {
  std::int16_t score;
  std::int16_t x;
  std::int16_t y;
  Board board;
};

constexpr int kNodePoolSize = 600;

// Sentinels stored in place of a score; real scores lie within -1116..1008.
constexpr std::int16_t kTakenScore = -32767;    // already picked by the running selection
constexpr std::int16_t kNoReplyScore = -32766;  // an empty slot of a reply block

// Nodes are numbered 1..kNodePoolSize; those in use are 1..nodeCount.
extern std::array<Node, kNodePoolSize> gNodePool;
extern std::uint16_t nodeCount;

// The highest node number used since the last ResetNodePool: a search needs at
// most 524, and tests watch that it stays there.
extern std::uint16_t nodeHighWater;

inline Node& PoolNode(int number) {
  return gNodePool[number - 1];
}

// Adds node nodeCount + 1 holding the move cell, a copy of the live board and score 0.
void AppendNode(std::int16_t x, std::int16_t y);

// Empties the pool (for tests that start a new program).
void ResetNodePool();
