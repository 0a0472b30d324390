#include "play/play_game.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ai_support.h"
#include "board_text.h"
#include "cue_log.h"
#include "cycle/new_game.h"
#include "cycle/reset.h"
#include "pc/keyboard.h"
#include "rules/capture.h"
#include "screen_support.h"
#include "support.h"

namespace {

struct ScriptKey {
  int atMs;  // after the start of play; keys with the same time are typed ahead together
  bool extended;
  std::uint8_t code;
  bool click = false;  // a click on screen pixel (x, y) instead of a key
  int x = 0;
  int y = 0;
  bool byFinger = false;  // the click is a finger's tap
};

ScriptKey Char(int atMs, char c) {
  return {atMs, false, static_cast<std::uint8_t>(c)};
}
ScriptKey Scan(int atMs, std::uint8_t scan) {
  return {atMs, true, scan};
}
ScriptKey Click(int atMs, int x, int y) {
  return {atMs, false, 0, true, x, y};
}

ScriptKey Tap(int atMs, int x, int y) {
  return {atMs, false, 0, true, x, y, true};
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
    AddKeys(host, keys);
    return RunScript(PlayGame);
  }

  static void AddKeys(ScriptedHost& to, const std::vector<ScriptKey>& keys) {
    const std::int64_t baseMs = to.nowUs / 1000;
    for (const ScriptKey& key : keys) {
      if (key.click) {
        if (key.byFinger) {
          to.AddTap(baseMs + key.atMs, key.x, key.y);
        } else {
          to.AddClick(baseMs + key.atMs, key.x, key.y);
        }
      } else if (key.extended) {
        to.AddScan(baseMs + key.atMs, key.code);
      } else {
        to.AddChar(baseMs + key.atMs, key.code);
      }
    }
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
      if (afterHuman[CellIndex(x, y)] != kEmpty || gState.board[CellIndex(x, y)] == kEmpty)
        continue;
      ++answers;
      const Board played = gState.board;
      gState.board = afterHuman;
      EXPECT_TRUE(CaptureFrom(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), kComputer,
                              kHuman, false));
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

// --- Clicks -----------------------------------------------------------------------

// Where on a cell's face a click lands.
enum class Spot { kCentre, kTopLeft, kTopRight, kBottomLeft, kBottomRight };

ScriptKey ClickOn(int atMs, Cell cell, Spot spot = Spot::kCentre) {
  const PixelBox face = CellFaceBox(cell.x, cell.y);
  switch (spot) {
    case Spot::kTopLeft:
      return Click(atMs, face.left, face.top);
    case Spot::kTopRight:
      return Click(atMs, face.right, face.top);
    case Spot::kBottomLeft:
      return Click(atMs, face.left, face.bottom);
    case Spot::kBottomRight:
      return Click(atMs, face.right, face.bottom);
    case Spot::kCentre:
      break;
  }
  return Click(atMs, (face.left + face.right) / 2, (face.top + face.bottom) / 2);
}

// The arrows from one cell to another, typed ahead at once: the loop reads
// them without a blink or a click sound in between.
std::vector<ScriptKey> ArrowsTo(int atMs, Cell from, Cell to) {
  std::vector<ScriptKey> keys;
  for (int x = from.x; x < to.x; ++x) keys.push_back(Scan(atMs, kScanRight));
  for (int x = from.x; x > to.x; --x) keys.push_back(Scan(atMs, kScanLeft));
  for (int y = from.y; y < to.y; ++y) keys.push_back(Scan(atMs, kScanDown));
  for (int y = from.y; y > to.y; --y) keys.push_back(Scan(atMs, kScanUp));
  return keys;
}

std::vector<std::string> DrawLines(const std::vector<LoggedDraw>& draws) {
  std::vector<std::string> lines;
  for (const LoggedDraw& d : draws) {
    lines.push_back(std::to_string(static_cast<int>(d.op.kind)) + " " + std::to_string(d.op.a) +
                    " " + std::to_string(d.op.b) + " " + std::to_string(d.op.c) + " " +
                    std::to_string(d.op.d) + " " + std::to_string(d.op.e) + " " +
                    std::to_string(d.op.drawColor) + " " + std::to_string(d.op.fillPattern) + " " +
                    std::to_string(d.op.fillColor) + " " + d.text);
  }
  return lines;
}

std::vector<std::string> ToneLines(const std::vector<ToneChange>& tones) {
  std::vector<std::string> lines;
  for (const ToneChange& t : tones)
    lines.push_back(std::to_string(t.atUs) + " " + std::to_string(t.hz));
  return lines;
}

// All that one run of PlayGame showed, played and left behind.
struct PlayRun {
  Board board;
  std::vector<std::string> draws;
  std::vector<ToneChange> tones;
  Cell cursor;
  std::uint8_t lastKey;
  bool returned;
  bool gameOver;
  std::int64_t startUs;  // when play began: the input's times count from here
  std::int64_t endUs;
  int clicksKept;
};

void ExpectSameRun(const PlayRun& a, const PlayRun& b, const std::string& what) {
  EXPECT_EQ(BoardText(a.board), BoardText(b.board)) << what;
  EXPECT_EQ(a.draws.size(), b.draws.size()) << what;
  EXPECT_TRUE(a.draws == b.draws) << what << ": the drawing differs";
  EXPECT_EQ(ToneLines(a.tones), ToneLines(b.tones)) << what;
  EXPECT_EQ(a.cursor, b.cursor) << what;
  EXPECT_EQ(a.lastKey, b.lastKey) << what;
  EXPECT_EQ(a.returned, b.returned) << what;
  EXPECT_EQ(a.gameOver, b.gameOver) << what;
  EXPECT_EQ(a.endUs, b.endUs) << what;
}

class PlayClickTest : public PlayGameTest {
 protected:
  // A program of its own: a new game, the board replaced, the cursor on
  // start, the input timed from the start of play.
  PlayRun RunFresh(const Board& board, Cell start, const std::vector<ScriptKey>& input) {
    ScriptedHost run;
    RestartProgram(&run);
    EXPECT_TRUE(NewGame());
    gState.board = board;
    run.draws.clear();
    run.tones.clear();
    gState.cursorX = static_cast<std::int16_t>(start.x);
    gState.cursorY = static_cast<std::int16_t>(start.y);
    const std::int64_t startUs = run.nowUs;
    AddKeys(run, input);
    const bool returned = RunScript(PlayGame);
    PlayRun result{gState.board,    DrawLines(run.draws),
                   run.tones,       {gState.cursorX, gState.cursorY},
                   gState.lastKey,  returned,
                   gState.gameOver, startUs,
                   run.nowUs,       run.clicksKept};
    SetHost(&host);
    return result;
  }

  // The blink goes on this long before the player acts, and the runs end
  // with Esc long after any turn.
  static constexpr int kActMs = 250;
  static constexpr int kEscMs = 30000;
};

struct ClickCase {
  const char* name;
  std::optional<BoardRows> rows;  // none: the opening
  Cell start;
  Cell target;
  Spot spot;
  bool legal;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<ClickCase> kClickCases = {
    {"LegalRightOfTheOpening", {}, {4, 4}, {6, 4}, Spot::kCentre, true},
    {"LegalBelowOnTheFacesTopLeftPixel", {}, {4, 4}, {4, 6}, Spot::kTopLeft, true},
    {"LegalLeftOnTheFacesBottomRightPixel", {}, {7, 7}, {3, 5}, Spot::kBottomRight, true},
    {"LegalAboveOnTheFacesTopRightPixel", {}, {1, 1}, {5, 3}, Spot::kTopRight, true},
    {"LegalWhereTheCursorAlreadyIs", {}, {6, 4}, {6, 4}, Spot::kCentre, true},
    {"ComputersDiscOnTheFacesBottomLeftPixel", {}, {1, 1}, {5, 4}, Spot::kBottomLeft, false},
    {"OwnDisc", {}, {2, 2}, {4, 4}, Spot::kCentre, false},
    {"EmptyCellBracketingNothing", {}, {4, 4}, {1, 1}, Spot::kCentre, false},
    {"CascadeOnACrowdedBoard",
     BoardRows{"........", "........", "..CCC...", "..CHC...", "..CCC...", "........", "........",
               "........"},
     {8, 8},
     {2, 4},
     Spot::kCentre,
     true},
    {"LastEmptyCellEndsTheGame",
     BoardRows{"HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHC",
               "HHHHHHC."},
     {1, 1},
     {8, 8},
     Spot::kBottomRight,
     true},
};

class PlayClickCellTest : public PlayClickTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PlayClickCellTest, PlaysAsEnterOnThatCell) {
  const ClickCase& c = GetParam();
  const Board start = c.rows ? BoardFromRows(*c.rows) : opening;
  std::vector<ScriptKey> keys = ArrowsTo(kActMs, c.start, c.target);
  keys.push_back(Char(kActMs, '\r'));
  keys.push_back(Char(kEscMs, 27));
  const PlayRun byKeys = RunFresh(start, c.start, keys);
  const PlayRun byClick =
      RunFresh(start, c.start, {ClickOn(kActMs, c.target, c.spot), Char(kEscMs, 27)});
  ExpectSameRun(byClick, byKeys, c.name);
  EXPECT_EQ(byClick.clicksKept, 1);
  EXPECT_EQ(byClick.cursor, c.target);
  const std::vector<std::string> cues = CuesFromTones(byClick.tones);
  if (c.legal) {
    // The human's disc with its tune first; the computer may turn it back.
    EXPECT_NE(byClick.board, start);
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.front(), "tune");
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "sweep"), 0);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "click"), 0);
  } else {
    EXPECT_EQ(byClick.board, start);
    EXPECT_EQ(cues, std::vector<std::string>{"sweep"});
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, PlayClickCellTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MissCase {
  const char* name;
  int x;
  int y;
};

void PrintTo(const MissCase& c, std::ostream* os) {
  *os << c.name;
}

// Cell (1, 1) has its face at (150, 60)-(183, 86), cell (8, 8) at (444, 284)-(477, 310).
const std::vector<MissCase> kMisses = {
    {"RightOfAFace", 184, 70},
    {"LastColumnOfTheGap", 191, 70},
    {"BelowAFace", 160, 87},
    {"LastRowOfTheGap", 160, 91},
    {"RaisedEdgeBesideAFace", 186, 62},
    {"LeftOfTheBoard", 149, 70},
    {"AboveTheBoard", 160, 59},
    {"RightOfTheBoard", 478, 300},
    {"BelowTheBoard", 450, 311},
    {"HumansPanel", 60, 25},
    {"ComputersPanel", 580, 25},
    {"WhereMessagesAppear", 300, 30},
    {"TopLeftOfTheScreen", 0, 0},
    {"BottomRightOfTheScreen", 639, 479},
};

class PlayClickMissTest : public PlayClickTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(PlayClickMissTest, DoesNothingAtAll) {
  const MissCase& c = GetParam();
  const PlayRun clicked = RunFresh(opening, {3, 6}, {Click(kActMs, c.x, c.y), Char(kEscMs, 27)});
  const PlayRun untouched = RunFresh(opening, {3, 6}, {Char(kEscMs, 27)});
  ExpectSameRun(clicked, untouched, c.name);
  EXPECT_EQ(clicked.clicksKept, 1);  // the game heard it
  EXPECT_EQ(clicked.cursor, (Cell{3, 6}));
  EXPECT_EQ(clicked.board, opening);
  EXPECT_TRUE(clicked.tones.empty());
}

INSTANTIATE_TEST_SUITE_P(Points, PlayClickMissTest, ::testing::ValuesIn(kMisses),
                         [](const auto& info) { return std::string(info.param.name); });

// A finger is broader than the gaps: its tap in a gap counts for the cell
// whose pitch holds it, as Enter on that cell; the mouse's click at the same
// point is still nothing. Off the board a tap is nothing too.
TEST_F(PlayClickTest, AFingersTapInAGapPlaysTheNearestCell) {
  struct Case {
    const char* name;
    int dx, dy;  // from the top-left pixel of the face of (6, 4)
    bool plays;  // (6, 4), legal in the opening
  };
  const Case cases[] = {
      {"GapLeftOfTheFace", -2, 10, true},    {"GapAboveTheFace", 10, -2, true},
      {"GapAboveAndLeft", -4, -2, true},     {"NearerTheFaceOnTheLeft", -5, 10, false},
      {"NearerTheFaceAbove", 10, -3, false},
  };
  const PixelBox face = CellFaceBox(6, 4);
  std::vector<ScriptKey> keys = ArrowsTo(kActMs, {3, 6}, {6, 4});
  keys.push_back(Char(kActMs, '\r'));
  keys.push_back(Char(kEscMs, 27));
  const PlayRun byKeys = RunFresh(opening, {3, 6}, keys);
  const PlayRun untouched = RunFresh(opening, {3, 6}, {Char(kEscMs, 27)});
  for (const Case& c : cases) {
    const int x = face.left + c.dx;
    const int y = face.top + c.dy;
    const PlayRun tapped = RunFresh(opening, {3, 6}, {Tap(kActMs, x, y), Char(kEscMs, 27)});
    const PlayRun clicked = RunFresh(opening, {3, 6}, {Click(kActMs, x, y), Char(kEscMs, 27)});
    ExpectSameRun(clicked, untouched, c.name);
    EXPECT_EQ(tapped.clicksKept, 1) << c.name;
    if (c.plays) {
      ExpectSameRun(tapped, byKeys, c.name);
      EXPECT_EQ(tapped.cursor, (Cell{6, 4})) << c.name;
    } else {
      // The neighbour's cell, where no disc can go: the sweep alone.
      EXPECT_EQ(tapped.board, opening) << c.name;
      EXPECT_EQ(CuesFromTones(tapped.tones), std::vector<std::string>{"sweep"}) << c.name;
    }
  }
  const PlayRun offBoard = RunFresh(opening, {3, 6}, {Tap(kActMs, 60, 25), Char(kEscMs, 27)});
  ExpectSameRun(offBoard, untouched, "a tap on the human's panel");
}

TEST_F(PlayClickTest, ClicksDuringTheTurnAreDroppedNotQueued) {
  const std::vector<ScriptKey> move = {ClickOn(kActMs, {6, 4})};
  const PlayRun once = RunFresh(opening, {4, 4}, {move[0], Char(kEscMs, 27)});
  ASSERT_FALSE(once.tones.empty());
  // A cell the human could take once the computer has answered.
  gState.board = once.board;
  const std::vector<Cell> replies = LegalMoves(kHuman, kComputer);
  ASSERT_FALSE(replies.empty());
  const Cell next = replies.front();
  // From just after the human's first tune begins to the computer's last
  // tune, a click every 20 ms; one more comes together with the move's own
  // click, heard with it and dropped when the game takes the first.
  const int turnFromMs = static_cast<int>((once.tones.front().atUs - once.startUs) / 1000);
  const int turnToMs = static_cast<int>((once.tones.back().atUs - once.startUs) / 1000);
  ASSERT_GT(turnToMs - turnFromMs, 200);
  std::vector<ScriptKey> input = {move[0], ClickOn(kActMs, next)};
  for (int at = turnFromMs + 1; at <= turnToMs; at += 20) input.push_back(ClickOn(at, next));
  input.push_back(Char(kEscMs, 27));
  const PlayRun impatient = RunFresh(opening, {4, 4}, input);
  ExpectSameRun(impatient, once, "clicks in the turn");
  EXPECT_EQ(impatient.clicksKept, 2);
  // The same click once the turn is over plays.
  const PlayRun later =
      RunFresh(opening, {4, 4}, {move[0], ClickOn(kEscMs - 1000, next), Char(kEscMs, 27)});
  EXPECT_EQ(later.board[CellIndex(next.x, next.y)], kHuman);
  EXPECT_EQ(later.clicksKept, 2);
}

struct RaceCase {
  const char* name;
  std::vector<ScriptKey> input;  // all at the same moment
  Cell end;
  std::vector<std::string> cues;
};

void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.name;
}

// The click would play (6, 4), a legal move.
const std::vector<RaceCase> kRaces = {
    {"ArrowThenClick", {Scan(250, kScanUp), ClickOn(250, {6, 4})}, {1, 8}, {"click"}},
    {"ClickThenArrow", {ClickOn(250, {6, 4}), Scan(250, kScanUp)}, {1, 8}, {"click"}},
    {"EnterThenClick", {Char(250, '\r'), ClickOn(250, {6, 4})}, {1, 1}, {"sweep"}},
};

class PlayClickRaceTest : public PlayClickTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(PlayClickRaceTest, AWaitingKeyGoesFirstAndTheClickIsDropped) {
  const RaceCase& c = GetParam();
  std::vector<ScriptKey> input = c.input;
  input.push_back(Char(kEscMs, 27));
  const PlayRun run = RunFresh(opening, {1, 1}, input);
  EXPECT_EQ(run.clicksKept, 1);
  EXPECT_EQ(run.cursor, c.end);
  EXPECT_EQ(run.board, opening);
  EXPECT_EQ(CuesFromTones(run.tones), c.cues);
}

INSTANTIATE_TEST_SUITE_P(Races, PlayClickRaceTest, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayClickTest, AClickThatEndsTheGameLeavesEnterWhateverKeyCameLast) {
  // 'a' and Esc typed together leave Esc as the last key without ending the
  // game; a click on the last empty cell then ends it, which must not read
  // as abandoned.
  const Board nearlyFull = BoardFromRows({"HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH",
                                          "HHHHHHHH", "HHHHHHHH", "HHHHHHHC", "HHHHHHC."});
  const PlayRun run =
      RunFresh(nearlyFull, {4, 4}, {Char(kActMs, 'a'), Char(kActMs, 27), ClickOn(2000, {8, 8})});
  EXPECT_TRUE(run.returned);
  EXPECT_TRUE(run.gameOver);
  EXPECT_EQ(run.lastKey, kKeyEnter);
  EXPECT_EQ(run.board[CellIndex(8, 8)], kHuman);
}

}  // namespace
