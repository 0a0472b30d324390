#include "ai/evaluate.h"

#include <gtest/gtest.h>

#include <vector>

#include "ai/node_pool.h"
#include "ai_support.h"
#include "state/random.h"
#include "support.h"

namespace {

struct EvaluationCase {
  const char* name;
  std::vector<Cell> human;
  std::vector<Cell> computer;
  Cell move;
  std::uint8_t mover;
  int expected;  // without the random addend
};

void PrintTo(const EvaluationCase& c, std::ostream* os) {
  *os << c.name;
}

class EvaluateMoveTest : public GameTest, public ::testing::WithParamInterface<EvaluationCase> {};

TEST_P(EvaluateMoveTest, ScoresThePositionPlusOneRandomAddend) {
  const EvaluationCase& c = GetParam();
  ClearBoard();
  for (const Cell& cell : c.human) PutDiscs(kHuman, {cell});
  for (const Cell& cell : c.computer) PutDiscs(kComputer, {cell});
  const std::uint8_t other = c.mover == kHuman ? kComputer : kHuman;

  for (std::uint32_t seed : {0u, 12345u, 0xdeadbeefu}) {
    randomSeed = seed;
    nodeCount = 7;
    EvaluateMove(static_cast<std::int16_t>(c.move.x), static_cast<std::int16_t>(c.move.y), c.mover,
                 other);
    ASSERT_EQ(nodeCount, 8);
    EXPECT_EQ(PoolNode(8).score, c.expected + NextValueFrom(seed, 5)) << "seed " << seed;
    EXPECT_EQ(randomSeed, SeedAfter(seed, 1)) << "exactly one draw";
  }
}

const EvaluationCase kEvaluationCases[] = {
    {"CornerMove", {{4, 4}}, {{1, 1}, {2, 2}, {3, 3}}, {1, 1}, kComputer, 807},
    {"ExposedDiagonalMove", {{4, 5}, {5, 5}}, {{2, 2}, {3, 3}, {4, 4}}, {2, 2}, kComputer, -249},
    {"DiagonalMoveBesideTakenCorner",
     {{4, 5}, {5, 5}, {1, 1}},
     {{2, 2}, {3, 3}, {4, 4}},
     {2, 2},
     kComputer,
     -49},
    {"EdgeMoveOneSided",
     {{1, 5}, {4, 5}, {5, 4}},
     {{1, 4}, {4, 4}, {5, 5}},
     {1, 4},
     kComputer,
     -605},
    {"HumanEdgeReplyBetweenComputerDiscs",
     {{8, 3}, {7, 3}, {5, 5}},
     {{8, 2}, {8, 4}, {4, 4}},
     {8, 3},
     kHuman,
     210},
    // Products equal to N are inner cells, not corners: +1 and the second line.
    {"ProductNColumnTwo", {{5, 5}}, {{2, 4}, {4, 4}}, {2, 4}, kComputer, 1 + 1 - 50},
    {"ProductNRowTwo", {{5, 5}}, {{4, 2}, {4, 4}}, {4, 2}, kComputer, 1 + 1 - 50},
    // The second line is the set {2, 7}: 6 is not in it, 7 is.
    {"RowSixIsNotSecondLine", {{5, 5}}, {{3, 6}, {4, 4}}, {3, 6}, kComputer, 1 + 1},
    {"RowSevenIsSecondLine", {{5, 5}}, {{3, 7}, {4, 4}}, {3, 7}, kComputer, 1 + 1 - 50},
    // Edge moves: no other discs beside (s = 2 for the human, 4 for the
    // computer) is balanced; a run of several on one side is one-sided.
    {"HumanEdgeMoveAlone", {{1, 4}, {5, 5}}, {{4, 4}}, {1, 4}, kHuman, -1 + 200 - 10},
    {"ComputerEdgeMoveAlone", {{5, 5}}, {{1, 4}, {4, 4}}, {1, 4}, kComputer, 6 + 200 - 10},
    {"HumanTopEdgeMoveLongRunOnOneSide",
     {{4, 1}, {4, 2}},
     {{5, 1}, {6, 1}, {7, 1}, {5, 5}},
     {4, 1},
     kHuman,
     -2 + 3 * 6 + 1 - 600},
    {"HumanEdgeMoveBetweenRuns",
     {{1, 4}, {5, 5}},
     {{1, 2}, {1, 3}, {1, 5}, {1, 6}, {1, 7}, {2, 4}},
     {1, 4},
     kHuman,
     -2 + 5 * 6 + 1 + 200},
};

INSTANTIATE_TEST_SUITE_P(Examples, EvaluateMoveTest, ::testing::ValuesIn(kEvaluationCases),
                         [](const auto& info) { return std::string(info.param.name); });

using EvaluateNodeTest = GameTest;

TEST_F(EvaluateNodeTest, StoresTheMoveCellAndTheWholeBoard) {
  ClearBoard();
  PutDiscs(kHuman, {{4, 4}});
  PutDiscs(kComputer, {{3, 3}, {5, 5}});
  nodeCount = 41;
  EvaluateMove(3, 3, kComputer, kHuman);
  ASSERT_EQ(nodeCount, 42);
  EXPECT_EQ(PoolNode(42).x, 3);
  EXPECT_EQ(PoolNode(42).y, 3);
  EXPECT_EQ(PoolNode(42).board, gState.board);
  // The copy is a snapshot: later changes to the live board leave it alone.
  PutDiscs(kComputer, {{4, 4}});
  EXPECT_EQ(PoolNode(42).board[CellIndex(4, 4)], kHuman);
}

}  // namespace
