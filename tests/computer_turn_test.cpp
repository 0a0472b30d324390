#include "ai/computer_turn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/candidate_tree.h"
#include "ai/choose_move.h"
#include "ai_support.h"
#include "cycle/new_game.h"
#include "pc/graphics.h"
#include "screen/board_screen.h"
#include "state/random.h"
#include "support.h"

namespace {

constexpr const char* kComputerPasses = "I pass !! Now your turn !";
constexpr const char* kHumanPasses = "You pass !! Now my turn !";

// A game screen with the position on the board and the counters shown, as the
// human-turn loop leaves it before the computer's turn; the logs start empty.
class ComputerTurnTest : public GameTest {
 protected:
  void StartFrom(std::initializer_list<Cell> human, std::initializer_list<Cell> computer) {
    ASSERT_TRUE(NewGame());
    ClearBoard();
    PutDiscs(kHuman, human);
    PutDiscs(kComputer, computer);
    ShowScore();
    host.draws.clear();
    host.tones.clear();
  }

  // Every cell not listed goes to `value`.
  void FillRest(std::uint8_t value) {
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 8; ++y)
        if (gState.board[CellIndex(x, y)] == kEmpty) gState.board[CellIndex(x, y)] = value;
  }

  // Positions in the draw log of the given pass message; each must be drawn at
  // (200, 20) in white and followed at once by the solid black wipe.
  std::vector<std::size_t> Messages(const char* text) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < host.draws.size(); ++i) {
      const LoggedDraw& d = host.draws[i];
      if (d.op.kind != DrawKind::kText || d.text != text) continue;
      at.push_back(i);
      EXPECT_EQ(d.op.a, 200);
      EXPECT_EQ(d.op.b, 20);
      EXPECT_EQ(d.op.drawColor, kWhite);
      EXPECT_LT(i + 1, host.draws.size());
      if (i + 1 >= host.draws.size()) continue;
      const DrawOp& wipe = host.draws[i + 1].op;
      EXPECT_EQ(wipe.kind, DrawKind::kBar);
      EXPECT_EQ((std::vector<int>{wipe.a, wipe.b, wipe.c, wipe.d}),
                (std::vector<int>{195, 19, 470, 45}));
      EXPECT_EQ(wipe.fillPattern, kSolidFill);
      EXPECT_EQ(wipe.fillColor, kBlack);
    }
    return at;
  }

  int EmptyCells() {
    int n = 0;
    for (int x = 1; x <= 8; ++x)
      for (int y = 1; y <= 8; ++y) n += gState.board[CellIndex(x, y)] == kEmpty;
    return n;
  }
};

TEST_F(ComputerTurnTest, PlaysTheChosenMoveDrawnAndRecounts) {
  ASSERT_TRUE(NewGame());
  ASSERT_TRUE(CaptureFrom(5, 3, kHuman, kComputer, true));
  ShowScore();
  host.draws.clear();

  // The same search on the same position and generator state gives the move.
  const Board before = gState.board;
  const std::uint32_t seed = randomSeed;
  BuildCandidateTree();
  const MoveChoice choice = ChooseMove();
  gState.board = before;
  ASSERT_TRUE(CaptureFrom(choice.x, choice.y, kComputer, kHuman, false));
  const Board expected = gState.board;
  gState.board = before;
  randomSeed = seed;

  ComputerTurn();
  EXPECT_EQ(gState.board, expected);
  EXPECT_FALSE(gState.gameOver);
  EXPECT_TRUE(Messages(kHumanPasses).empty());
  int circles = 0;
  for (const LoggedDraw& d : host.draws) circles += d.op.kind == DrawKind::kCircle;
  int changed = 0;
  for (int i = 0; i < kBoardCells; ++i) changed += before[i] != expected[i];
  EXPECT_EQ(circles, changed) << "one disc drawn per changed cell";
  ASSERT_GE(host.draws.size(), 2u);
  const std::string counts[] = {std::to_string(gState.humanCount),
                                std::to_string(gState.computerCount)};
  EXPECT_EQ(host.draws[host.draws.size() - 2].text, counts[0]);
  EXPECT_EQ(host.draws.back().text, counts[1]);
  CountDiscs();
  EXPECT_EQ(counts[0], std::to_string(gState.humanCount));
  EXPECT_EQ(counts[1], std::to_string(gState.computerCount));
}

TEST_F(ComputerTurnTest, ComputerWithoutAMovePasses) {
  // The human's column runs into the border: nothing for the computer to
  // bracket; the human can still play (1, 2).
  StartFrom({{1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}}, {{1, 3}});
  const Board before = gState.board;
  const std::uint32_t seed = randomSeed;
  const std::int64_t delayed = host.delayedUs;

  ComputerTurn();
  EXPECT_EQ(Messages(kComputerPasses).size(), 1u);
  EXPECT_EQ(host.draws.size(), 2u) << "the message and its wipe, nothing else";
  EXPECT_EQ(randomSeed, SeedAfter(seed, 4000)) << "the noise draws 4000 numbers";
  EXPECT_EQ(host.delayedUs - delayed, 4000 * 1000);
  ASSERT_FALSE(host.tones.empty());
  EXPECT_EQ(host.tones.back().hz, 0) << "the speaker is off afterwards";
  EXPECT_EQ(gState.board, before);
  EXPECT_EQ(gState.humanCount, 5);
  EXPECT_EQ(gState.computerCount, 1);
  EXPECT_FALSE(gState.gameOver);
}

TEST_F(ComputerTurnTest, NeitherSideCanMoveEndsTheGameQuietly) {
  struct Position {
    std::initializer_list<Cell> human, computer;
    bool fill;  // the rest of the board goes to the human
  } positions[] = {
      {{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}, {{1, 1}}, false},
      {{}, {{1, 1}, {8, 8}}, true},  // the human's move filled the last cell
  };
  for (const Position& p : positions) {
    StartFrom(p.human, p.computer);
    if (p.fill) FillRest(kHuman);
    const Board before = gState.board;
    const std::uint32_t seed = randomSeed;
    ComputerTurn();
    EXPECT_TRUE(gState.gameOver);
    EXPECT_TRUE(host.draws.empty());
    EXPECT_TRUE(host.tones.empty());
    EXPECT_EQ(gState.board, before);
    EXPECT_EQ(randomSeed, seed);
  }
}

TEST_F(ComputerTurnTest, ComputerFillingTheLastCellMakesTheHumanPassThenEnds) {
  StartFrom({{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, {{8, 1}});
  FillRest(kHuman);
  gState.board[CellIndex(1, 1)] = kEmpty;
  ComputerTurn();
  const std::vector<std::size_t> passes = Messages(kHumanPasses);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_TRUE(Messages(kComputerPasses).empty());
  EXPECT_EQ(gState.board[CellIndex(1, 1)], kComputer);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_TRUE(gState.gameOver);
  // The counters were redrawn before the message, and nothing was drawn after the wipe.
  ASSERT_GE(passes[0], 2u);
  EXPECT_EQ(host.draws[passes[0] - 1].text, std::to_string(gState.computerCount));
  EXPECT_EQ(passes[0] + 2, host.draws.size());
}

TEST_F(ComputerTurnTest, HumanPassingTwiceInARow) {
  // Two empty corners, each beside a lone human disc that only the computer
  // can take; the human can play neither corner.
  StartFrom({{2, 1}, {7, 8}}, {});
  FillRest(kComputer);
  gState.board[CellIndex(1, 1)] = kEmpty;
  gState.board[CellIndex(8, 8)] = kEmpty;
  ASSERT_TRUE(LegalMoves(kHuman, kComputer).empty());
  ComputerTurn();
  EXPECT_EQ(Messages(kHumanPasses).size(), 2u);
  EXPECT_TRUE(gState.gameOver);
  EXPECT_EQ(EmptyCells(), 0);
  CountDiscs();
  EXPECT_EQ(gState.computerCount, 64);
}

}  // namespace
