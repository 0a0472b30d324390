/*
 * Runs CaptureFrom with drawing on small hand-made boards and checks the resulting board, the
 * order of the drawn discs and the speaker log. Each test lays out its position with Place, which
 * also empties the logs, and then makes one capture. DrawnCells turns the logged circles back into
 * cells, so drawing order can be compared with capture order. One test follows a cascade in
 * detail; the parameterised one takes its boards from a table of edge and corner cases, where a
 * rejected move must leave no trace.
 */
#include "rules/capture.h"

#include <vector>

#include "board_text.h"
#include "cycle/new_game.h"
#include "pc/graphics.h"
#include "state/random.h"
#include "support.h"

namespace {

// A laid-out board screen, then the position under test with empty logs.
class CaptureTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(NewGame());
  }

  // Rows run from top to bottom and characters from left to right, so the row index gives y and
  // the column gives x, both counted from 1. Clearing the logs drops what setting up the screen
  // drew, and so must come before the capture under test.
  void Place(const BoardRows& rows) {
    gState.board = BoardFromRows(rows);
    host.draws.clear();
    host.tones.clear();
  }

  // The cells PutPiece drew, in order, from the disc centres in the drawing log.
  std::vector<Cell> DrawnCells() const {
    std::vector<Cell> cells;
    for (const LoggedDraw& draw : host.draws) {
      if (draw.op.kind != DrawKind::kCircle) continue;
      // Inverts the disc centre formula: a circle at (251, 169) gives (126 / 42, 128 / 32), which
      // is cell (3, 4).
      cells.push_back({(draw.op.a - 125) / 42, (draw.op.b - 41) / 32});
    }
    return cells;
  }
};

// The disc at (3, 4) closes the run over (4, 4) against (5, 4). Once turned, (4, 4) closes a run
// of its own over (4, 5) against (4, 6), which the placed disc alone does not bracket.
TEST_F(CaptureTest, WorkedExampleTurnsThreeDiscsInOrder) {
  Place({"........",  //
         "........",  //
         "........",  //
         "...CH...",  //
         "...C....",  //
         "...H....",  //
         "........",  //
         "........"});
  EXPECT_TRUE(CaptureFrom(3, 4, kHuman, kComputer, true));
  const std::vector<Cell> expected = {{3, 4}, {4, 4}, {4, 5}};
  EXPECT_EQ(DrawnCells(), expected);
  EXPECT_EQ(BoardText(gState.board), BoardText(BoardFromRows({"........",  //
                                                              "........",  //
                                                              "........",  //
                                                              "..HHH...",  //
                                                              "...H....",  //
                                                              "...H....",  //
                                                              "........",  //
                                                              "........"})));
  // Each disc plays its own tune: five pairs of x-tone and y-tone, then off.
  ASSERT_EQ(host.tones.size(), 33u);
  for (int i = 0; i < 3; ++i) {
    const ToneChange& low = host.tones[i * 11];
    // Multiplying across removes the factor t, which the test does not know. For the disc at (3,
    // 4), low times 32 must equal high times 3.
    const ToneChange& high = host.tones[i * 11 + 1];
    // x * t * 32 and y * t * 256 with the same factor t.
    EXPECT_EQ(low.hz * expected[i].y * 8, high.hz * expected[i].x) << i;
    EXPECT_EQ(host.tones[i * 11 + 10].hz, 0);
  }
}

// One board, one move and its expected outcome; the mover's opponent is derived from me.
struct EdgeCase {
  const char* name;
  BoardRows before;
  Cell target;
  std::uint8_t me;
  bool legal;
  BoardRows after;  // ignored when illegal: the board must stay as it was
};

// The rejected rows show what fails to close a run: the border, an empty cell, or an own disc
// directly beside the target with no opponent disc between. In EdgeTargetWalksOffTheBoardFail only
// the run to the left is closed, so the C below the corner stays.
const EdgeCase kEdgeCases[] = {
    {"CornerAlongTopEdge",
     {".CCH....", "........", "........", "........", "........", "........", "........",
      "........"},
     {1, 1},
     kHuman,
     true,
     {"HHHH....", "........", "........", "........", "........", "........", "........",
      "........"}},
    {"LineRunsIntoBorder",
     {"........", "........", "........", ".CCCCCCC", "........", "........", "........",
      "........"},
     {1, 4},
     kHuman,
     false,
     {}},
    {"LineEndsOnEmptyCell",
     {"........", "........", "........", "..CC.H..", "........", "........", "........",
      "........"},
     {2, 4},
     kHuman,
     false,
     {}},
    {"OwnDiscRightNextToTargetBracketsNothing",
     {"........", "........", "........", "...HCH..", "...H....", "........", "........",
      "........"},
     {3, 4},
     kHuman,
     false,
     {}},
    {"CornerDiagonal",
     {"........", "........", "........", "........", "........", ".....H..", "......C.",
      "........"},
     {8, 8},
     kHuman,
     true,
     {"........", "........", "........", "........", "........", ".....H..", "......H.",
      ".......H"}},
    {"EdgeTargetWalksOffTheBoardFail",
     {".....HC.", ".......C", "........", "........", "........", "........", "........",
      "........"},
     {8, 1},
     kHuman,
     true,
     {".....HHH", ".......C", "........", "........", "........", "........", "........",
      "........"}},
    {"ComputerOnBottomEdge",
     {"........", "........", "........", "........", "........", "....C...", "....H...",
      "........"},
     {5, 8},
     kComputer,
     true,
     {"........", "........", "........", "........", "........", "....C...", "....C...",
      "....C..."}},
    {"ColumnIntoBottomBorder",
     {"........", "........", "........", "........", ".......H", ".......H", ".......H",
      ".......H"},
     {8, 4},
     kComputer,
     false,
     {}},
};

// GoogleTest finds this function by its name and prints the case name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class CaptureEdgeTest : public CaptureTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CaptureEdgeTest, MovesOrRejects) {
  const EdgeCase& c = GetParam();
  Place(c.before);
  const Board before = gState.board;
  // Kept so that the rejected branch can show that no random number was drawn.
  const std::uint32_t seed = randomSeed;
  EXPECT_EQ(CaptureFrom(c.target.x, c.target.y, c.me, Other(c.me), true), c.legal);
  if (c.legal) {
    const Board after = BoardFromRows(c.after);
    EXPECT_EQ(BoardText(gState.board), BoardText(after));
    int changed = 0;
    // Counts the target along with the turned discs. CornerAlongTopEdge changes three cells, so
    // three circles are expected, because the H at (4, 1) was there before.
    for (int i = 0; i < kBoardCells; ++i) changed += before[i] != after[i];
    EXPECT_EQ(DrawnCells().size(), static_cast<std::size_t>(changed));
    EXPECT_EQ(DrawnCells().front(), c.target);
  } else {
    EXPECT_EQ(BoardText(gState.board), BoardText(before));
    EXPECT_TRUE(host.draws.empty());
    EXPECT_TRUE(host.tones.empty());
    EXPECT_EQ(randomSeed, seed);
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, CaptureEdgeTest, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
