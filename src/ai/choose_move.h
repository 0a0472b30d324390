// The computer's decision among its kept moves, read from the candidate tree.
#pragma once

#include <cstdint>

struct MoveChoice {
  std::int16_t x;
  std::int16_t y;
  bool humanMustPass;  // the human has no legal reply after this move
};

// Needs keptCount >= 1 and the tree that BuildCandidateTree left.
MoveChoice ChooseMove();
