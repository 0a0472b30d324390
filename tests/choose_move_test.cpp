/*
 * Checks which move ChooseMove picks from a candidate tree that is written straight into the node
 * pool, with no search involved. SetTree fills the shared keptCount, nodeCount and pool from a
 * short description of kept moves and reply scores. The test then calls ChooseMove, which takes no
 * arguments and so depends on that state being complete. The cases cover ties, moves without
 * replies, full reply blocks and sums too large for 16 bits.
 */
#include "ai/choose_move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/candidate_tree.h"
#include "ai/node_pool.h"

namespace {

struct KeptMove {
  int score;
  int x, y;
  std::vector<int> replies;  // kept reply scores, best first; the rest of the block is empty
};

struct DecisionCase {
  const char* name;
  std::vector<KeptMove> kept;
  int x, y;
  bool humanMustPass;
};

// Lays out a tree by hand, as BuildCandidateTree leaves it.
void SetTree(const std::vector<KeptMove>& kept) {
  keptCount = static_cast<std::int16_t>(kept.size());
  // Pool nodes are numbered from 1 while the vector starts at 0.
  for (int t = 1; t <= keptCount; ++t) {
    const KeptMove& move = kept[t - 1];
    PoolNode(t) = Node{static_cast<std::int16_t>(move.score), static_cast<std::int16_t>(move.x),
                       static_cast<std::int16_t>(move.y), Board{}};
    // All slots are written, the empty ones too, because the pool is global and would otherwise
    // still hold reply scores from an earlier case.
    for (int r = 1; r <= kReplySlots; ++r) {
      const bool kept = r <= static_cast<int>(move.replies.size());
      PoolNode(ReplySlotNode(t, r)).score =
          static_cast<std::int16_t>(kept ? move.replies[r - 1] : kNoReplyScore);
    }
  }
  // Each kept move takes 31 nodes, itself and its thirty reply slots, so two moves give 62.
  nodeCount = static_cast<std::uint16_t>(31 * keptCount);
}

std::vector<int> Repeat(int count, int score) {
  return std::vector<int>(count, score);
}

void PrintTo(const DecisionCase& c, std::ostream* os) {
  *os << c.name;
}

class ChooseMoveTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(ChooseMoveTest, PicksTheMove) {
  const DecisionCase& c = GetParam();
  SetTree(c.kept);
  const MoveChoice choice = ChooseMove();
  EXPECT_EQ(choice.x, c.x);
  EXPECT_EQ(choice.y, c.y);
  EXPECT_EQ(choice.humanMustPass, c.humanMustPass);
}

std::vector<KeptMove> SixteenWithTheBestLast() {
  std::vector<KeptMove> kept;
  // These fifteen cells run from (2, 1) to (8, 2), so none can be mistaken for the winner at (8,
  // 8).
  for (int t = 1; t <= 15; ++t) kept.push_back({10, t % 8 + 1, t / 8 + 1, {3}});
  kept.push_back({11, 8, 8, {3}});
  return kept;
}

std::vector<int> FullBlockEndingLow() {
  // The last slot gives 50 + 1000 = 1050, far above the 100 - 90 = 10 of the rival block, so
  // stopping before slot 30 would pick the wrong move.
  std::vector<int> replies = Repeat(29, 60);
  replies.push_back(-1000);
  return replies;
}

// The expected picks fit one rule: the largest move score minus reply score wins, and an empty
// slot counts as a very low reply. In FullBlockRanksBelowAnEmptySlotThirty, 900 - 0 loses to -500
// + 32766 = 32266. On a tie the lower slot wins, then the earlier move.
const DecisionCase kDecisionCases[] = {
    {"EqualScoresFewerKeptRepliesWins",
     {{100, 1, 1, {50, 40, 30}}, {100, 2, 2, {50, 40}}},
     2,
     2,
     false},
    {"EqualScoresAndReplyCountsFirstKeptWins",
     {{100, 1, 1, {5, 4}}, {100, 2, 2, {9, 8}}},
     1,
     1,
     false},
    {"NoReplyButLowerScoreIsNotChosen", {{200, 3, 3, {10}}, {150, 4, 4, {}}}, 3, 3, false},
    {"NoReplyWinsOnEqualScore", {{150, 3, 3, {10}}, {150, 4, 4, {}}}, 4, 4, true},
    {"OnlyMoveWithNoReply", {{-1116, 8, 8, {}}}, 8, 8, true},
    // The low move's only empty slot is slot 30: it is read and wins.
    {"FullBlockRanksBelowAnEmptySlotThirty",
     {{900, 1, 1, Repeat(30, 0)}, {-500, 2, 2, Repeat(29, 0)}},
     2,
     2,
     false},
    // All blocks full: the largest score minus reply wins, found in slot 30.
    {"AllBlocksFullLargestDifferenceWins",
     {{100, 1, 1, Repeat(30, 90)}, {50, 2, 2, FullBlockEndingLow()}},
     2,
     2,
     false},
    // 1008 + 32766 does not fit in 16 bits.
    {"ValuesBeyondSixteenBits", {{1008, 1, 1, {}}, {0, 2, 2, {}}}, 1, 1, true},
    {"EveryKeptMoveIsRead", SixteenWithTheBestLast(), 8, 8, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChooseMoveTest, ::testing::ValuesIn(kDecisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
