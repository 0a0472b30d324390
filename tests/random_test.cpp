#include "state/random.h"

#include <gtest/gtest.h>

TEST(NextRandom, FollowsTheFixedSequenceFromProgramStart) {
  randomSeed = 0;
  NextRandom(15);
  EXPECT_EQ(randomSeed, 1u);
  NextRandom(15);
  EXPECT_EQ(randomSeed, 134775814u);
  NextRandom(15);
  EXPECT_EQ(randomSeed, 3698175007u);

  randomSeed = 0;
  const std::uint16_t expected[] = {0, 1, 14, 1, 6, 7, 5, 13};
  for (std::uint16_t value : expected) EXPECT_EQ(NextRandom(15), value);
}

TEST(NextRandom, ZeroBoundYieldsZeroAndStillAdvances) {
  randomSeed = 0;
  EXPECT_EQ(NextRandom(0), 0);
  EXPECT_EQ(randomSeed, 1u);
  EXPECT_EQ(NextRandom(0), 0);
  EXPECT_EQ(randomSeed, 134775814u);
}
