#include "ai/node_pool.h"

#include <cassert>

#include "state/game_state.h"

std::array<Node, kNodePoolSize> gNodePool;
std::uint16_t nodeCount = 0;
std::uint16_t nodeHighWater = 0;

void AppendNode(std::int16_t x, std::int16_t y) {
  // The tree's layout keeps within 524 nodes; nothing is checked at run time.
  assert(nodeCount < kNodePoolSize);
  ++nodeCount;
  if (nodeCount > nodeHighWater) nodeHighWater = nodeCount;
  Node& node = PoolNode(nodeCount);
  node.score = 0;
  node.x = x;
  node.y = y;
  node.board = gState.board;
}

void ResetNodePool() {
  nodeCount = 0;
  nodeHighWater = 0;
}
