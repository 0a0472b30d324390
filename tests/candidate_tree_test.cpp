#include "ai/candidate_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ai/evaluate.h"
#include "ai/node_pool.h"
#include "ai_support.h"
#include "state/random.h"
#include "support.h"

namespace {

using CandidateTreeTest = GameTest;

struct Expected {
  int score;
  int x, y;
  Board board;
};

// Every legal move of `me` from `from`, scored one by one in the search's order
// (continuing the generator), then ordered best first with ties in move order.
std::vector<Expected> ScoredMoves(const Board& from, std::uint8_t me, std::uint8_t opp,
                                  std::size_t keep) {
  gState.board = from;
  std::vector<Expected> out;
  for (const Cell& c : LegalMoves(me, opp)) {
    gState.board = from;
    CaptureFrom(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), me, opp, false);
    nodeCount = 0;
    EvaluateMove(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), me, opp);
    out.push_back({PoolNode(1).score, c.x, c.y, gState.board});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Expected& a, const Expected& b) { return a.score > b.score; });
  if (out.size() > keep) out.resize(keep);
  return out;
}

void ExpectNode(int number, const Expected& e) {
  const Node& node = PoolNode(number);
  EXPECT_EQ(node.score, e.score) << "node " << number;
  EXPECT_EQ(node.x, e.x) << "node " << number;
  EXPECT_EQ(node.y, e.y) << "node " << number;
  EXPECT_EQ(node.board, e.board) << "node " << number;
}

TEST_F(CandidateTreeTest, LayoutMatchesAMoveByMoveSearch) {
  std::size_t mostMoves = 0;
  std::size_t mostReplies = 0;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    // Game positions, and crowded random boards with many moves on both sides.
    if (seed % 2 == 0) {
      RandomBoard(rng, 40 + static_cast<int>(seed));
    } else if (PlayRandomMoves(rng, 1 + 2 * static_cast<int>(seed)) != kComputer) {
      continue;
    }
    const Board before = gState.board;
    const std::uint32_t seed0 = 777u * seed;

    // The expected tree, built move by move.
    randomSeed = seed0;
    mostMoves = std::max(mostMoves, LegalMoves(kComputer, kHuman).size());
    const std::vector<Expected> kept = ScoredMoves(before, kComputer, kHuman, kKeptMoves);
    std::vector<std::vector<Expected>> blocks;
    for (const Expected& move : kept) {
      gState.board = move.board;
      mostReplies = std::max(mostReplies, LegalMoves(kHuman, kComputer).size());
      blocks.push_back(ScoredMoves(move.board, kHuman, kComputer, kReplySlots));
    }
    const std::uint32_t seedAfter = randomSeed;

    gState.board = before;
    randomSeed = seed0;
    BuildCandidateTree();
    SCOPED_TRACE(seed);
    EXPECT_EQ(savedBoard, before);
    EXPECT_EQ(randomSeed, seedAfter) << "one draw per node created";
    ASSERT_EQ(keptCount, static_cast<int>(kept.size()));
    EXPECT_EQ(nodeCount, 31 * keptCount);
    for (int t = 1; t <= keptCount; ++t) {
      ExpectNode(t, kept[t - 1]);
      const std::vector<Expected>& replies = blocks[t - 1];
      for (int r = 1; r <= kReplySlots; ++r) {
        if (r <= static_cast<int>(replies.size())) {
          ExpectNode(ReplySlotNode(t, r), replies[r - 1]);
        } else {
          EXPECT_EQ(PoolNode(ReplySlotNode(t, r)).score, kNoReplyScore) << t << "/" << r;
        }
      }
    }
  }
  // The cases that matter were met: more than 16 moves, more than 16 replies.
  EXPECT_GT(mostMoves, 16u);
  EXPECT_GT(mostReplies, 16u);
}

TEST_F(CandidateTreeTest, NoLegalMoveLeavesAnEmptyTreeAndTheBoardAlone) {
  ClearBoard();
  PutDiscs(kComputer, {{1, 3}});
  PutDiscs(kHuman, {{1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}});
  const Board before = gState.board;
  randomSeed = 99;
  nodeCount = 17;
  keptCount = 5;
  BuildCandidateTree();
  EXPECT_EQ(keptCount, 0);
  EXPECT_EQ(nodeCount, 0);
  EXPECT_EQ(gState.board, before);
  EXPECT_EQ(savedBoard, before);
  EXPECT_EQ(randomSeed, 99u);
}

TEST_F(CandidateTreeTest, MoveLeavingTheHumanNoReplyHasThirtyEmptySlots) {
  ClearBoard();
  PutDiscs(kHuman, {{4, 4}});
  PutDiscs(kComputer, {{4, 5}});
  BuildCandidateTree();
  ASSERT_EQ(keptCount, 1);
  EXPECT_EQ(nodeCount, 31);
  EXPECT_EQ(PoolNode(1).x, 4);
  EXPECT_EQ(PoolNode(1).y, 3);
  for (int r = 1; r <= kReplySlots; ++r)
    EXPECT_EQ(PoolNode(ReplySlotNode(1, r)).score, kNoReplyScore);
}

TEST_F(CandidateTreeTest, SearchIsSilentAndLeavesTheCountersAlone) {
  std::mt19937 rng(5);
  PlayRandomMoves(rng, 11);
  gState.humanCount = 33;
  gState.computerCount = 44;
  BuildCandidateTree();
  ASSERT_GT(keptCount, 0);
  EXPECT_TRUE(host.draws.empty());
  EXPECT_TRUE(host.tones.empty());
  EXPECT_EQ(host.nowUs, 0);
  EXPECT_EQ(gState.humanCount, 33);
  EXPECT_EQ(gState.computerCount, 44);
}

// Random games with a tree at every position where the computer is to move,
// and crowded random boards.
TEST_F(CandidateTreeTest, NeverUsesMoreThan524Nodes) {
  nodeHighWater = 0;
  int trees = 0;
  for (unsigned seed = 0; seed < 400; ++seed) {
    std::mt19937 rng(seed);
    RandomBoard(rng, 35 + static_cast<int>(seed % 30));
    BuildCandidateTree();
    ++trees;
    ASSERT_EQ(nodeCount, 31 * keptCount);
  }
  for (unsigned seed = 100; seed < 140; ++seed) {
    std::mt19937 rng(seed);
    PlayRandomMoves(rng, 0);
    std::uint8_t me = kHuman;
    for (;;) {
      const std::uint8_t opp = me == kHuman ? kComputer : kHuman;
      std::vector<Cell> legal = LegalMoves(me, opp);
      if (legal.empty()) {
        if (LegalMoves(opp, me).empty()) break;
        me = opp;
        continue;
      }
      if (me == kComputer) {
        const Board before = gState.board;
        BuildCandidateTree();
        ++trees;
        ASSERT_EQ(keptCount, std::min<int>(16, static_cast<int>(legal.size())));
        ASSERT_EQ(nodeCount, 31 * keptCount);
        gState.board = before;
      }
      const Cell c = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
      CaptureFrom(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), me, opp, false);
      me = opp;
    }
  }
  EXPECT_GT(trees, 1000);
  EXPECT_LE(nodeHighWater, 524);
  EXPECT_GT(nodeHighWater, 31 * 15) << "some trees kept all sixteen moves";
  RecordProperty("nodeHighWater", nodeHighWater);
}

}  // namespace
