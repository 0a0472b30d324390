#include "cycle/new_game.h"

#include "pc/graphics.h"
#include "support.h"

namespace {

using NewGameTest = GameTest;

TEST_F(NewGameTest, SetsUpTheOpeningPosition) {
  gState.cursorX = 7;
  gState.gameOver = true;
  gState.board[CellIndex(0, 3)] = 2;  // a stray value in the border must be cleared
  ASSERT_TRUE(NewGame());
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      std::uint8_t expected = kEmpty;
      if ((x == 4 && y == 4) || (x == 5 && y == 5)) expected = kHuman;
      if ((x == 5 && y == 4) || (x == 4 && y == 5)) expected = kComputer;
      EXPECT_EQ(gState.board[CellIndex(x, y)], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(gState.cursorX, 4);
  EXPECT_EQ(gState.cursorY, 4);
  EXPECT_FALSE(gState.gameOver);
  EXPECT_EQ(gState.cellWidth, 42);
  EXPECT_EQ(gState.cellHeight, 32);
  EXPECT_EQ(gState.boardOriginX, 150);
  EXPECT_EQ(gState.boardOriginY, 60);
}

TEST_F(NewGameTest, OpeningDiscsPlayTheirTunesWithFactorsOneTwoFifteenTwo) {
  ASSERT_TRUE(NewGame());
  // Four discs: 10 tone changes and one "off" each.
  ASSERT_EQ(host.tones.size(), 44u);
  struct Disc {
    int x, y, factor;
  } discs[] = {{4, 4, 1}, {5, 5, 2}, {5, 4, 15}, {4, 5, 2}};
  std::int64_t t = host.tones[0].atUs;
  for (int d = 0; d < 4; ++d) {
    for (int i = 0; i < 5; ++i) {
      const ToneChange& low = host.tones[d * 11 + 2 * i];
      const ToneChange& high = host.tones[d * 11 + 2 * i + 1];
      EXPECT_EQ(low.hz, discs[d].x * discs[d].factor * 32) << "disc " << d;
      EXPECT_EQ(high.hz, discs[d].y * discs[d].factor * 256) << "disc " << d;
      EXPECT_EQ(low.atUs, t);
      EXPECT_EQ(high.atUs, t + 8000);
      t += 16000;
    }
    EXPECT_EQ(host.tones[d * 11 + 10].hz, 0);
    EXPECT_EQ(host.tones[d * 11 + 10].atUs, t);
    t += 30000;  // 30 ms of silence before the next disc
  }
  EXPECT_EQ(host.delayedUs, 4 * 110000);
}

TEST_F(NewGameTest, FailsWhenNoWindowCanBeMade) {
  host.windowAvailable = false;
  EXPECT_FALSE(NewGame());
  EXPECT_EQ(gScreenMode, ScreenMode::kText);
  EXPECT_TRUE(host.tones.empty());
}

TEST_F(NewGameTest, CountDiscs) {
  ASSERT_TRUE(NewGame());
  CountDiscs();
  EXPECT_EQ(gState.humanCount, 2);
  EXPECT_EQ(gState.computerCount, 2);
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 8; ++y) gState.board[CellIndex(x, y)] = kComputer;
  CountDiscs();
  EXPECT_EQ(gState.humanCount, 0);
  EXPECT_EQ(gState.computerCount, 64);
}

}  // namespace
