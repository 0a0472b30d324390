#include "play/play_game.h"

#include <string>
#include <vector>

#include "board_text.h"
#include "cue_log.h"
#include "rules/capture.h"
#include "screen/keyboard.h"
#include "support.h"

namespace {

struct ScriptKey {
  int atMs;  // after the start of play; keys with the same time are typed ahead together
  bool extended;
  std::uint8_t code;
};

ScriptKey Char(int atMs, char c) {
  return {atMs, false, static_cast<std::uint8_t>(c)};
}
ScriptKey Scan(int atMs, std::uint8_t scan) {
  return {atMs, true, scan};
}

// A new game on the screen, the cursor placed, the logs emptied.
class PlayGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(NewGame());
    opening = gState.board;
    host.draws.clear();
    host.tones.clear();
  }

  // Plays from cursor (x, y) with the keys; true when PlayGame returned by itself.
  bool Play(int x, int y, const std::vector<ScriptKey>& keys) {
    gState.cursorX = static_cast<std::int16_t>(x);
    gState.cursorY = static_cast<std::int16_t>(y);
    const std::int64_t baseMs = host.nowUs / 1000;
    for (const ScriptKey& key : keys) {
      if (key.extended) {
        host.AddScan(baseMs + key.atMs, key.code);
      } else {
        host.AddChar(baseMs + key.atMs, key.code);
      }
    }
    return RunScript(PlayGame);
  }

  // The numbers drawn on the counters, in order.
  std::vector<std::string> CounterTexts() const {
    std::vector<std::string> texts;
    for (const LoggedDraw& draw : host.draws)
      if (draw.op.kind == DrawKind::kText) texts.push_back(draw.text);
    return texts;
  }

  int DiscsDrawn() const {
    int n = 0;
    for (const LoggedDraw& draw : host.draws) n += draw.op.kind == DrawKind::kCircle;
    return n;
  }

  Board opening{};
};

struct KeyCase {
  const char* name;
  Cell start;
  std::vector<ScriptKey> keys;
  Cell end;
  std::vector<std::string> cues;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<KeyCase> kKeyCases = {
    {"RightMoves", {4, 4}, {Scan(100, kScanRight)}, {5, 4}, {"click"}},
    {"LeftWraps", {1, 5}, {Scan(100, kScanLeft)}, {8, 5}, {"click"}},
    {"RightWraps", {8, 2}, {Scan(100, kScanRight)}, {1, 2}, {"click"}},
    {"UpWraps", {3, 1}, {Scan(100, kScanUp)}, {3, 8}, {"click"}},
    {"DownWraps", {6, 8}, {Scan(100, kScanDown)}, {6, 1}, {"click"}},
    {"HomeWraps", {1, 1}, {Scan(100, kScanHome)}, {8, 8}, {"click"}},
    {"PgDnWraps", {8, 8}, {Scan(100, kScanPgDn)}, {1, 1}, {"click"}},
    {"EndWraps", {1, 8}, {Scan(100, kScanEnd)}, {8, 1}, {"click"}},
    {"PgUpWraps", {8, 1}, {Scan(100, kScanPgUp)}, {1, 8}, {"click"}},
    {"HomeInside", {4, 4}, {Scan(100, kScanHome)}, {3, 3}, {"click"}},
    {"EndInside", {4, 4}, {Scan(100, kScanEnd)}, {3, 5}, {"click"}},
    {"PgUpInside", {4, 4}, {Scan(100, kScanPgUp)}, {5, 3}, {"click"}},
    {"SeveralKeysInTurn",
     {4, 4},
     {Scan(100, kScanDown), Scan(300, kScanDown), Scan(500, kScanLeft)},
     {3, 6},
     {"click", "click", "click"}},
    // Quirk kept: a plain key is rejected, then looked up as a movement code.
    {"CapitalHSweepsThenMovesUp", {4, 4}, {Char(100, 'H')}, {4, 3}, {"sweep", "click"}},
    {"CapitalGWrapsLikeHome", {1, 1}, {Char(100, 'G')}, {8, 8}, {"sweep", "click"}},
    {"LowerCaseHOnlySweeps", {4, 4}, {Char(100, 'h')}, {4, 4}, {"sweep", "click"}},
    {"F1OnlyClicks", {4, 4}, {Scan(100, kScanF1)}, {4, 4}, {"click"}},
    {"InsertOnlyClicks", {4, 4}, {Scan(100, kScanInsert)}, {4, 4}, {"click"}},
    {"DeleteOnlyClicks", {4, 4}, {Scan(100, kScanDelete)}, {4, 4}, {"click"}},
    // Quirk kept: the second of two plain keys typed ahead is a movement code.
    {"TypedAheadSecondKeyMoves", {4, 4}, {Char(100, 'a'), Char(100, 'H')}, {4, 3}, {"click"}},
    {"TypedAheadSecondKeyIgnored", {4, 4}, {Char(100, 'a'), Char(100, 'b')}, {4, 4}, {"click"}},
    {"EnterTwiceQuicklyPlacesNothing",
     {6, 4},
     {Char(100, '\r'), Char(100, '\r')},
     {6, 4},
     {"click"}},
    {"EscAfterAnotherKeyGoesOn", {4, 4}, {Char(100, 'a'), Char(100, 27)}, {4, 4}, {"click"}},
    // A plain key takes the 0 of an extended key typed right after it; the
    // scan code then comes as a plain key.
    {"PlainKeyThenArrowTypedAhead",
     {4, 4},
     {Char(100, 'a'), Scan(100, kScanUp)},
     {4, 3},
     {"sweep", "click"}},
    // A held key: the moves are silent while more keys wait.
    {"HeldKeyClicksOnlyAtTheEnd",
     {2, 2},
     {Scan(100, kScanRight), Scan(100, kScanRight), Scan(100, kScanRight)},
     {5, 2},
     {"click"}},
    {"EnterOnOccupiedCell", {4, 4}, {Char(100, '\r')}, {4, 4}, {"sweep"}},
    {"EnterOnEmptyCellBracketingNothing", {1, 1}, {Char(100, '\r')}, {1, 1}, {"sweep"}},
};

class PlayKeysTest : public PlayGameTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlayKeysTest, MovesTheCursorWithItsCues) {
  const KeyCase& c = GetParam();
  EXPECT_FALSE(Play(c.start.x, c.start.y, c.keys));  // only Esc alone ends the game
  EXPECT_EQ(gState.cursorX, c.end.x);
  EXPECT_EQ(gState.cursorY, c.end.y);
  EXPECT_EQ(CuesFromTones(host.tones), c.cues);
  EXPECT_EQ(gState.board, opening);
  EXPECT_EQ(DiscsDrawn(), 0);
  EXPECT_EQ(CounterTexts(), (std::vector<std::string>{"2", "2"}));  // once, before the first key
  EXPECT_EQ(host.keysLeft(), 0u);
  EXPECT_FALSE(KeyQueued());
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayKeysTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayGameTest, EscAloneEndsTheGameAtOnce) {
  EXPECT_TRUE(Play(4, 4, {Scan(100, kScanRight), Char(300, 27), Scan(500, kScanRight)}));
  EXPECT_EQ(gState.lastKey, kKeyEsc);
  EXPECT_EQ(gState.cursorX, 5);
  EXPECT_EQ(host.keysLeft(), 1u);
  EXPECT_EQ(CuesFromTones(host.tones), std::vector<std::string>{"click"});
}

TEST_F(PlayGameTest, EnterOnOccupiedCellDoesNotTryTheMove) {
  captureCallCount = 0;
  EXPECT_FALSE(Play(5, 4, {Char(100, '\r')}));
  EXPECT_EQ(captureCallCount, 0u);
  EXPECT_EQ(CuesFromTones(host.tones), std::vector<std::string>{"sweep"});
}

TEST_F(PlayGameTest, LegalEnterTurnsDiscsAndRedrawsCountersThenTheComputerAnswers) {
  // (6, 4) brackets the computer's disc on (5, 4) against (4, 4).
  EXPECT_FALSE(Play(6, 4, {Char(100, '\r')}));
  Board afterHuman = opening;
  afterHuman[CellIndex(6, 4)] = kHuman;
  afterHuman[CellIndex(5, 4)] = kHuman;
  // The human's two discs come first, each with its tune; the counters are
  // redrawn before the computer's turn and again after its move.
  const std::vector<std::string> counters = CounterTexts();
  ASSERT_EQ(counters.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(counters.begin(), counters.begin() + 4),
            (std::vector<std::string>{"2", "2", "4", "1"}));
  const int computerDiscs = DiscsDrawn() - 2;
  EXPECT_GE(computerDiscs, 2);
  EXPECT_EQ(CuesFromTones(host.tones), std::vector<std::string>(2 + computerDiscs, "tune"));
  // The computer's answer is one legal move from the position the human left.
  int answers = 0;
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      if (afterHuman[CellIndex(x, y)] != kEmpty || gState.board[CellIndex(x, y)] == kEmpty) continue;
      ++answers;
      const Board played = gState.board;
      gState.board = afterHuman;
      EXPECT_TRUE(CaptureFrom(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              kComputer, kHuman, false));
      EXPECT_EQ(BoardText(gState.board), BoardText(played));
      gState.board = played;
    }
  }
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(gState.cursorX, 6);
  EXPECT_EQ(gState.cursorY, 4);
}

TEST_F(PlayGameTest, ReturnsWithoutAnotherKeyWhenTheGameIsOver) {
  // The human fills the last empty cell; neither side can move after it.
  gState.board = BoardFromRows({"HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH",
                                "HHHHHHHH", "HHHHHHHC", "HHHHHHC."});
  EXPECT_TRUE(Play(8, 8, {Char(100, '\r'), Scan(60000, kScanUp)}));
  EXPECT_EQ(gState.lastKey, kKeyEnter);
  EXPECT_EQ(gState.board[CellIndex(8, 8)], kHuman);
  EXPECT_EQ(host.keysLeft(), 1u);
}

}  // namespace
