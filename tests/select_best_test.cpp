#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/candidate_tree.h"
#include "ai/node_pool.h"

namespace {

// Nodes lo.. get the given scores; x records each node's original number and
// the board carries it too, so we can see that whole nodes move.
void SetScores(int lo, const std::vector<int>& scores) {
  for (std::size_t i = 0; i < scores.size(); ++i) {
    Node& node = PoolNode(lo + static_cast<int>(i));
    node.score = static_cast<std::int16_t>(scores[i]);
    node.x = static_cast<std::int16_t>(lo + static_cast<int>(i));
    node.board.fill(static_cast<std::uint8_t>(lo + static_cast<int>(i)));
  }
}

struct Picked {
  int score;
  int from;
  bool operator==(const Picked&) const = default;
};

std::vector<Picked> Range(int lo, int count) {
  std::vector<Picked> out;
  for (int i = lo; i < lo + count; ++i) {
    EXPECT_EQ(PoolNode(i).board[55], static_cast<std::uint8_t>(PoolNode(i).x)) << "node " << i;
    out.push_back({PoolNode(i).score, PoolNode(i).x});
  }
  return out;
}

TEST(SelectBest, PicksTheBestInDescendingOrderWithTiesInRangeOrder) {
  SetScores(1, {5, 9, 9, 2});
  std::int16_t k = 3;
  SelectBest(1, 4, k);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(Range(1, 3), (std::vector<Picked>{{9, 2}, {9, 3}, {5, 1}}));

  SetScores(200, {7, -3, 7, 7, -1116, 7});
  k = 5;
  SelectBest(200, 205, k);
  EXPECT_EQ(k, 5);
  EXPECT_EQ(Range(200, 5),
            (std::vector<Picked>{{7, 200}, {7, 202}, {7, 203}, {7, 205}, {-3, 201}}));
}

TEST(SelectBest, ShortRangeLowersKAndLeavesNeighboursAlone) {
  SetScores(99, {50, 1, 3, 2, 60});
  std::int16_t k = 16;
  SelectBest(100, 102, k);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(Range(100, 3), (std::vector<Picked>{{3, 101}, {2, 102}, {1, 100}}));
  EXPECT_EQ(Range(99, 1), (std::vector<Picked>{{50, 99}}));
  EXPECT_EQ(Range(103, 1), (std::vector<Picked>{{60, 103}}));
}

TEST(SelectBest, NothingIsPickedForKZeroOrAnEmptyRange) {
  SetScores(10, {4, 8, 6});
  std::int16_t k = 0;
  SelectBest(10, 12, k);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(Range(10, 3), (std::vector<Picked>{{4, 10}, {8, 11}, {6, 12}}));

  k = 16;
  SelectBest(11, 10, k);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(Range(10, 3), (std::vector<Picked>{{4, 10}, {8, 11}, {6, 12}}));
}

TEST(SelectBest, KeepsAWholeReplyBlockOfThirtyFromFiftyEight) {
  std::vector<int> scores;
  for (int i = 0; i < 58; ++i) scores.push_back((i * 37) % 23 - 11);  // many ties
  SetScores(300, scores);
  std::vector<Picked> expected = Range(300, 58);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Picked& a, const Picked& b) { return a.score > b.score; });
  expected.resize(30);

  std::int16_t k = kReplySlots;
  SelectBest(300, 357, k);
  EXPECT_EQ(k, 30);
  EXPECT_EQ(Range(300, 30), expected);
}

TEST(SelectBest, NeverPicksMoreThanTheBufferHolds) {
  std::vector<int> scores;
  for (int i = 0; i < 50; ++i) scores.push_back(i);
  SetScores(400, scores);
  std::int16_t k = 40;
  SelectBest(400, 449, k);
  EXPECT_EQ(k, kSelectionBufferSize);
  EXPECT_EQ(Range(400, 1), (std::vector<Picked>{{49, 449}}));
  EXPECT_EQ(Range(400 + kSelectionBufferSize - 1, 1), (std::vector<Picked>{{20, 420}}));
}

}  // namespace
