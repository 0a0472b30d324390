#include "results/final_score.h"

#include <gtest/gtest.h>

namespace {

struct ScoreCase {
  std::int16_t human, computer;
  std::int16_t expected;
};

TEST(ComputeFinalScore, FollowsTheMarginAndTheEmptyCells) {
  const ScoreCase cases[] = {
      {40, 20, 28},               // a win: margin 20 plus twice the 4 empty cells
      {20, 40, -28},              // a loss: the empty cells count against
      {30, 30, 4},                // a draw scores the empty cells
      {32, 32, 0},                // a draw on a full board
      {0, 64, -64},               // a game abandoned with Esc
      {1, 0, 127},                // the extremes real counts reach
      {0, 1, -127},  {2, 2, 60},  // the opening position
  };
  for (const ScoreCase& c : cases) {
    EXPECT_EQ(ComputeFinalScore(c.human, c.computer, 8), c.expected)
        << c.human << ":" << c.computer;
  }
}

TEST(ComputeFinalScore, WorksIn32BitsAndKeeps16) {
  // 300 x 300 cells would overflow 16 bits on the way (90000); the sum is
  // formed in 32 bits and only the result wraps to 16.
  EXPECT_EQ(ComputeFinalScore(0, 0, 300), static_cast<std::int16_t>(90000));
  EXPECT_EQ(ComputeFinalScore(30000, 0, 200), static_cast<std::int16_t>(30000 + 2 * 10000));
  EXPECT_EQ(ComputeFinalScore(-32768, 32767, 8), static_cast<std::int16_t>(-65535 - 2 * 65));
}

}  // namespace
