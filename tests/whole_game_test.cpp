// Whole games on the scripted host: a scripted player that always picks some
// legal cell against the computer, until neither side can move.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ai/computer_turn.h"
#include "ai/node_pool.h"
#include "ai_support.h"
#include "cycle/new_game.h"
#include "cycle/reset.h"
#include "screen/board_screen.h"
#include "support.h"

namespace {

struct GameRecord {
  int humanMoves = 0;
  int humanPasses = 0;     // "You pass" messages
  int computerPasses = 0;  // "I pass" messages
};

class WholeGameTest : public GameTest {
 protected:
  void CheckInvariants() {
    for (int x = 0; x < kBoardStride; ++x) {
      for (int y = 0; y < kBoardStride; ++y) {
        const std::uint8_t cell = gState.board[CellIndex(x, y)];
        const bool border = x == 0 || y == 0 || x == 9 || y == 9;
        if (border) {
          ASSERT_EQ(cell, kEmpty) << x << "," << y;
        } else {
          ASSERT_LE(cell, kComputer) << x << "," << y;
        }
      }
    }
    ASSERT_LE(gState.humanCount + gState.computerCount, 64);
    ASSERT_LE(nodeHighWater, 524);
  }

  int CountTexts(const char* text) {
    int n = 0;
    for (const LoggedDraw& d : host.draws) n += d.op.kind == DrawKind::kText && d.text == text;
    return n;
  }

  // Plays one game from NewGame to its end, the human picking among his legal
  // cells with the given seed.
  GameRecord PlayOneGame(unsigned seed) {
    GameRecord record;
    RestartProgram(&host);
    host.draws.clear();
    EXPECT_TRUE(NewGame());
    ShowScore();
    std::mt19937 rng(seed);
    while (!gState.gameOver) {
      // The computer hands the move back only when the human has one.
      const std::vector<Cell> legal = LegalMoves(kHuman, kComputer);
      EXPECT_FALSE(legal.empty()) << "move " << record.humanMoves;
      if (legal.empty()) break;
      const Cell c = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
      EXPECT_TRUE(CaptureFrom(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                              kHuman, kComputer, true));
      ++record.humanMoves;
      ShowScore();
      ComputerTurn();
      CheckInvariants();
      if (::testing::Test::HasFatalFailure()) break;
    }
    EXPECT_TRUE(LegalMoves(kHuman, kComputer).empty());
    EXPECT_TRUE(LegalMoves(kComputer, kHuman).empty());
    record.humanPasses = CountTexts("You pass !! Now my turn !");
    record.computerPasses = CountTexts("I pass !! Now your turn !");
    return record;
  }
};

TEST_F(WholeGameTest, GamesRunToTheirEndWithPassesOnBothSides) {
  int humanPasses = 0;
  int computerPasses = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const GameRecord record = PlayOneGame(seed);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(record.humanMoves, 0);
    humanPasses += record.humanPasses > 0;
    computerPasses += record.computerPasses > 0;
  }
  EXPECT_GT(humanPasses, 0) << "a game in which the human passed";
  EXPECT_GT(computerPasses, 0) << "a game in which the computer passed";
}

}  // namespace
