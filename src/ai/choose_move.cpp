#include "ai/choose_move.h"

#include "ai/candidate_tree.h"
#include "ai/node_pool.h"

MoveChoice ChooseMove() {
  // A value is a score minus a slot's score; an empty slot adds 32766, beyond
  // 16 bits, hence floating point.
  double best = -100000.0;
  int chosen = 1;
  // Slot-major: among equal scores the move whose first empty slot comes
  // earlier (fewer kept replies) wins, then the move kept first.
  for (int r = 1; r <= kReplySlots; ++r) {
    for (int t = 1; t <= keptCount; ++t) {
      const double value = static_cast<double>(PoolNode(t).score) -
                           static_cast<double>(PoolNode(ReplySlotNode(t, r)).score);
      if (value > best) {
        best = value;
        chosen = t;
      }
    }
  }
  // Quirk: an empty slot outweighs every real reply, so the replies only break
  // ties between equally scored moves; a full block ranks below any other.
  bool humanMustPass = true;
  for (int r = 1; r <= kReplySlots; ++r) {
    if (PoolNode(ReplySlotNode(chosen, r)).score != kNoReplyScore) humanMustPass = false;
  }
  return {PoolNode(chosen).x, PoolNode(chosen).y, humanMustPass};
}
