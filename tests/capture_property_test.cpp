// The capture rule against the common bracketing rule over many seeded random
// positions: some reached by random legal play from the opening, some random.
#include <algorithm>
#include <random>
#include <vector>

#include "board_text.h"
#include "cycle/new_game.h"
#include "rules/capture.h"
#include "support.h"

namespace {

struct Position {
  Board board;
};

std::vector<Cell> EmptyCells(const Board& board) {
  std::vector<Cell> cells;
  for (int x = 1; x <= 8; ++x)
    for (int y = 1; y <= 8; ++y)
      if (board[CellIndex(x, y)] == kEmpty) cells.push_back({x, y});
  return cells;
}

// Positions from random games played with the silent capture for both sides,
// then random fillings of the board.
std::vector<Position> MakePositions() {
  // The fixed seed gives the same sample on every run, so a failing board can be reproduced and
  // the minimum counts asserted below stay meaningful.
  std::mt19937 rng(20240611);
  std::vector<Position> positions;
  for (int game = 0; game < 60; ++game) {
    Board board{};
    board[CellIndex(4, 4)] = board[CellIndex(5, 5)] = kHuman;
    board[CellIndex(5, 4)] = board[CellIndex(4, 5)] = kComputer;
    std::uint8_t side = game % 2 == 0 ? kHuman : kComputer;
    // The position is recorded before every turn, passes included, so a finished game contributes
    // its last board twice. The loop must end, because each move fills a cell and two passes in a
    // row stop it.
    for (int passes = 0; passes < 2;) {
      positions.push_back({board});
      std::vector<Cell> moves;
      for (const Cell& c : EmptyCells(board))
        if (CommonLegal(board, c.x, c.y, side)) moves.push_back(c);
      if (moves.empty()) {
        ++passes;
      } else {
        passes = 0;
        const Cell move = moves[rng() % moves.size()];
        // CaptureFrom works on the shared gState.board, so the local board is copied in before the
        // call and the result copied out after it. The move is already known to be legal, so its
        // return value is not read here.
        gState.board = board;
        CaptureFrom(move.x, move.y, side, Other(side), false);
        board = gState.board;
      }
      side = Other(side);
    }
  }
  for (int i = 0; i < 1500; ++i) {
    Board board{};
    // The share runs from 20 to 79 percent. With 50, draws of 0 to 49 leave a cell empty and the
    // other half is split between the two sides.
    const unsigned emptyShare = 20 + rng() % 60;  // percent
    for (int x = 1; x <= 8; ++x) {
      for (int y = 1; y <= 8; ++y) {
        board[CellIndex(x, y)] = rng() % 100 < emptyShare ? kEmpty
                                 : rng() % 2 == 0         ? kHuman
                                                          : kComputer;
      }
    }
    positions.push_back({board});
  }
  return positions;
}

const std::vector<Position>& Positions() {
  // Built once, on the first call, and then shared by all tests. Building it overwrites
  // gState.board, so each test puts its own position there before calling CaptureFrom.
  static const std::vector<Position> positions = MakePositions();
  return positions;
}

// True when `me` at (x, y) closes a run of opponent discs in some direction.
bool Brackets(const Board& board, int x, int y, std::uint8_t me) {
  // The disc already stands at (x, y), so it is lifted from a copy and CommonFlips judges the cell
  // as if the disc were being placed now.
  Board probe = board;
  probe[CellIndex(x, y)] = kEmpty;
  return !CommonFlips(probe, x, y, me).empty();
}

class CapturePropertyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // NewGame draws, so it runs before the drawing log is switched off. The random fillings give
    // 1500 positions; passing 3000 therefore needs more than 1500 from the 60 games.
    ASSERT_TRUE(NewGame());
    host.logDrawing = false;
    ASSERT_GT(Positions().size(), 3000u);
  }
};

TEST_F(CapturePropertyTest, SilentMoveAgreesWithTheCommonRuleAndLeavesNoBracket) {
  int legalMoves = 0;
  int beyondCommon = 0;
  for (const Position& p : Positions()) {
    for (const Cell& t : EmptyCells(p.board)) {
      for (std::uint8_t me : {kHuman, kComputer}) {
        const std::uint8_t opp = Other(me);
        gState.board = p.board;
        // Reset for each move, so the limit checked below covers a single capture with all its
        // follow-up calls.
        captureCallCount = 0;
        const bool legal = CaptureFrom(t.x, t.y, me, opp, false);
        const Board& after = gState.board;
        SCOPED_TRACE(BoardText(p.board) + "target " + std::to_string(t.x) + "," +
                     std::to_string(t.y) + " me " + std::to_string(me));
        ASSERT_EQ(legal, CommonLegal(p.board, t.x, t.y, me));
        // One call for the target and at most one for each opponent disc: a disc that has turned
        // belongs to the mover and cannot turn again in the same move.
        ASSERT_LE(captureCallCount, static_cast<std::uint32_t>(CountSide(p.board, opp) + 1));
        if (!legal) {
          ASSERT_EQ(after, p.board);
          continue;
        }
        ++legalMoves;
        ASSERT_EQ(after[CellIndex(t.x, t.y)], me);
        // The common flips are only the least that must turn; the capture may go on from there.
        for (const Cell& flip : CommonFlips(p.board, t.x, t.y, me))
          ASSERT_EQ(after[CellIndex(flip.x, flip.y)], me) << flip.x << "," << flip.y;
        int changed = 0;
        // Indices 0 and 9 take in the border ring, so a capture that writes outside the playing
        // cells is noticed too.
        for (int x = 0; x <= 9; ++x) {
          for (int y = 0; y <= 9; ++y) {
            const std::uint8_t was = p.board[CellIndex(x, y)];
            const std::uint8_t now = after[CellIndex(x, y)];
            if (was == now) continue;
            ++changed;
            // Only opponent discs turn, apart from the target itself.
            ASSERT_TRUE(now == me && (was == opp || (x == t.x && y == t.y))) << x << "," << y;
            // No disc that changed may still close a run afterwards, which shows that the cascade
            // went on until nothing was left to turn.
            ASSERT_FALSE(Brackets(after, x, y, me)) << x << "," << y;
          }
        }
        // The common rule changes the target plus its flips. With two flips, three changes add
        // nothing here and four count the move as a cascade.
        beyondCommon += changed > 1 + static_cast<int>(CommonFlips(p.board, t.x, t.y, me).size());
      }
    }
  }
  // The sample must reach the interesting cases: many moves, and cascades.
  EXPECT_GT(legalMoves, 20000);
  EXPECT_GT(beyondCommon, 1000);
}

TEST_F(CapturePropertyTest, ComputerSideMirrorsHumanSide) {
  for (const Position& p : Positions()) {
    // The same target cell serves both runs, so the mirroring swaps the sides and leaves the
    // coordinates alone.
    const Board mirrored = Mirrored(p.board);
    for (const Cell& t : EmptyCells(p.board)) {
      gState.board = p.board;
      const bool humanLegal = CaptureFrom(t.x, t.y, kHuman, kComputer, false);
      const Board humanAfter = gState.board;
      gState.board = mirrored;
      const bool computerLegal = CaptureFrom(t.x, t.y, kComputer, kHuman, false);
      ASSERT_EQ(humanLegal, computerLegal);
      ASSERT_EQ(Mirrored(humanAfter), gState.board) << BoardText(p.board) << t.x << "," << t.y;
    }
  }
}

// Drawing is slow, so a sample: every 15th position, each empty cell for the human.
TEST_F(CapturePropertyTest, DrawnMoveEndsLikeSilentOneAndDrawsEachChangeOnce) {
  host.logDrawing = true;
  int drawnMoves = 0;
  for (std::size_t i = 0; i < Positions().size(); i += 15) {
    const Board& start = Positions()[i].board;
    for (const Cell& t : EmptyCells(start)) {
      gState.board = start;
      // The silent run supplies the reference result. The start position is then restored, since
      // the first call has already changed the shared board.
      const bool silentLegal = CaptureFrom(t.x, t.y, kHuman, kComputer, false);
      const Board silent = gState.board;
      gState.board = start;
      host.draws.clear();
      host.tones.clear();
      ASSERT_EQ(CaptureFrom(t.x, t.y, kHuman, kComputer, true), silentLegal);
      ASSERT_EQ(gState.board, silent);
      std::vector<Cell> drawn;
      for (const LoggedDraw& draw : host.draws)
        if (draw.op.kind == DrawKind::kCircle)
          drawn.push_back({(draw.op.a - 125) / 42, (draw.op.b - 41) / 32});
      if (!silentLegal) {
        ASSERT_TRUE(host.draws.empty());
        ASSERT_TRUE(host.tones.empty());
        continue;
      }
      ++drawnMoves;
      std::vector<Cell> changed;
      for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y)
          if (start[CellIndex(x, y)] != silent[CellIndex(x, y)]) changed.push_back({x, y});
      ASSERT_EQ(drawn.size(), changed.size());
      ASSERT_EQ(drawn.front(), t);  // the placed disc comes first
      // Equal sizes together with exactly one match for each changed cell rule out both repeated
      // discs and discs drawn on unchanged cells.
      for (const Cell& c : changed) ASSERT_EQ(std::count(drawn.begin(), drawn.end(), c), 1);
      // Each disc leaves eleven log entries: ten tones and the closing off.
      ASSERT_EQ(host.tones.size(), 11 * changed.size());
    }
  }
  EXPECT_GT(drawnMoves, 300);
}

}  // namespace
