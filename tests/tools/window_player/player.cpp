#include "player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "keys.h"
#include "pc/console.h"

namespace {

// The screen is taken to be at rest when neither the board nor the message
// above it has changed for this long: longer than any pause within a turn
// (a disc's tune is 110 ms, the computer's search a few).
constexpr auto kRestTime = std::chrono::milliseconds(700);
constexpr auto kPollPause = std::chrono::milliseconds(15);
// The pass noise is 4000 delays of 1 ms; a margin for the frame that shows it.
constexpr auto kPassNoiseTime = std::chrono::milliseconds(5000);
// No screen stays at rest in the middle of a turn longer than a pass.
constexpr auto kLongestRest = std::chrono::milliseconds(10000);
// A turn may hold long cascades and several passes of 4 s of noise each.
// How long a screen the game must show is waited for: the window tests'
// WT_TIMEOUT (a busy machine may hold the game up for long), else 30 s.
double ScreenSeconds() {
  const char* text = std::getenv("WT_TIMEOUT");
  const double seconds = text != nullptr ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 30;
}
const double kScreenSeconds = ScreenSeconds();
const double kTurnSeconds = std::max(120.0, kScreenSeconds);
// The cursor's outline is light red for 10 ms and white for 2 ms of each
// blink, but where frames take more than about 10 ms to show (a software
// renderer, a loaded machine) the window host shows most frames in the white
// phase, or none in the red. So where the cursor went is checked by where the
// disc lands; the outline is only looked for a while, for the log.
constexpr auto kCursorLook = std::chrono::milliseconds(1000);
// How long a click that must change nothing is given to change something.
constexpr auto kClickEffectTime = std::chrono::milliseconds(700);

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::string CellText(Cell cell) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d,%d)", cell.x, cell.y);
  return text;
}

// Signed cursor steps from one coordinate to another the short way round,
// since the cursor wraps at the edges: -3..4.
int WrapSteps(int from, int to) {
  const int d = ((to - from) % 8 + 8) % 8;
  return d <= 4 ? d : d - 8;
}

bool Between(const Board& seen, const Board& from, const Board& to) {
  for (int c = 0; c < kBoardCells; ++c) {
    if (seen[c] != from[c] && seen[c] != to[c]) return false;
  }
  return true;
}

}  // namespace

Player::Player(XScreen& screen, unsigned long window, std::string runDir, std::string outDir)
    : screen(screen), window(window), runDir(std::move(runDir)), outDir(std::move(outDir)) {}

void Player::Fail(const std::string& why) {
  const std::string path = outDir + "/player-last-shot.ppm";
  XScreen::SavePpm(shot, path.c_str());
  if (sawOddMessage) {
    const std::string odd = outDir + "/player-odd-message.ppm";
    XScreen::SavePpm(oddMessageShot, odd.c_str());
    std::fprintf(stderr, "  the message area showed an unknown picture: %s\n", odd.c_str());
  }
  std::fprintf(stderr, "FAIL: %s\n  model board (H human, C computer):\n%s  last screenshot: %s\n",
               why.c_str(), BoardText(board).c_str(), path.c_str());
  std::exit(1);
}

Shot& Player::Grab() {
  if (!screen.Grab(shot)) Fail("the game's window could not be read (has the game ended?)");
  return shot;
}

void Player::Send(const std::vector<std::string>& keys) {
  if (!SendKeys(window, keys)) {
    std::string list;
    for (const std::string& key : keys) list += " " + key;
    Fail("xdotool could not send the keys" + list);
  }
}

void Player::Click(int x, int y, int button) {
  int rootX = 0, rootY = 0;
  if (!screen.RootPoint(x, y, rootX, rootY))
    Fail("the window's place on the screen could not be read (has the game ended?)");
  if (!ClickAt(rootX, rootY, button))
    Fail("xdotool could not click at " + std::to_string(rootX) + "," + std::to_string(rootY));
}

void Player::OtherButtonsOn(Cell cell) {
  for (int button : {2, 3, 4, 5}) Click(124 + 42 * cell.x, 41 + 32 * cell.y, button);
  const int human = CountOf(board, kHuman);
  const int computer = CountOf(board, kComputer);
  const auto until = Clock::now() + kClickEffectTime;
  do {
    Board seen;
    if (!ReadBoard(Grab(), seen) || seen != board || !CountersShow(shot, human, computer))
      Fail("the middle or right button or the wheel on " + CellText(cell) + " changed the board");
    std::this_thread::sleep_for(kPollPause);
  } while (Clock::now() < until);
  std::printf("middle and right button and the wheel on %s changed nothing\n",
              CellText(cell).c_str());
}

void Player::ClickForNothing(const ConsoleGrid& grid, int skipColumn, int skipRow,
                             const std::string& where) {
  // The middle of the screen, and a corner of it.
  Click(320, 240);
  Click(5, 5);
  const auto until = Clock::now() + kClickEffectTime;
  do {
    if (!ConsoleShows(Grab(), grid, skipColumn, skipRow))
      Fail("a click at " + where + " changed the console:\n" + ReadConsoleText(shot));
    std::this_thread::sleep_for(kPollPause);
  } while (Clock::now() < until);
  std::printf("clicks at %s changed nothing\n", where.c_str());
}

void Player::ResizeTo(int width, int height) {
  if (!ResizeWindow(window, width, height))
    Fail("xdotool could not resize the window to " + std::to_string(width) + "x" +
         std::to_string(height));
  const int human = CountOf(board, kHuman);
  const int computer = CountOf(board, kComputer);
  Await(kScreenSeconds,
        "the board in a window resized to " + std::to_string(width) + "x" + std::to_string(height),
        [&](const Shot& s) {
          int w = 0, h = 0;
          Board seen;
          return screen.Size(w, h) && w == width && h == height && ReadBoard(s, seen) &&
                 seen == board && CountersShow(s, human, computer);
        });
  std::printf("window resized to %dx%d, board as it was\n", width, height);
}

template <typename Ready>
void Player::Await(double seconds, const std::string& what, Ready ready) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!ready(Grab())) {
    if (Clock::now() > deadline) Fail("waited " + std::to_string(seconds) + " s for " + what);
    std::this_thread::sleep_for(kPollPause);
  }
}

void Player::NoteBoard(const Board& shown) {
  std::FILE* file = std::fopen((outDir + "/boards").c_str(), "a");
  if (file == nullptr) Fail("cannot write " + outDir + "/boards");
  std::fprintf(file, "%s\n", BoardText(shown).c_str());
  std::fclose(file);
}

void Player::AwaitOpening() {
  board = OpeningBoard();
  NoteBoard(board);
  cursor = {4, 4};
  abandoned = false;
  gameOver = false;
  Await(kScreenSeconds, "the opening position with both counters at 2", [&](const Shot& s) {
    Board seen;
    return ReadBoard(s, seen) && seen == board && CountersShow(s, 2, 2) &&
           ReadMessage(s) == Message::kNone;
  });
  std::printf("opening position shown, counters 2:2%s\n",
              CursorShownOn(cursor) ? ", cursor on (4,4)" : "");
}

bool Player::CursorShownOn(Cell cell) {
  ++cursorLooks;
  const auto until = Clock::now() + kCursorLook;
  do {
    int cx = 0, cy = 0;
    if (FindCursor(Grab(), cx, cy) == 1 && cx == cell.x && cy == cell.y) {
      ++cursorSeen;
      return true;
    }
    std::this_thread::sleep_for(kPollPause);
  } while (Clock::now() < until);
  return false;
}

void Player::SteerTo(Cell target) {
  int sx = WrapSteps(cursor.x, target.x);
  int sy = WrapSteps(cursor.y, target.y);
  std::vector<std::string> keys;
  // Diagonals first (Home, End, PgUp, PgDn), then the arrows.
  while (sx != 0 && sy != 0) {
    const bool right = sx > 0, down = sy > 0;
    keys.push_back(right ? (down ? "Next" : "Prior") : (down ? "End" : "Home"));
    sx += right ? -1 : 1;
    sy += down ? -1 : 1;
  }
  for (; sx > 0; --sx) keys.push_back("Right");
  for (; sx < 0; ++sx) keys.push_back("Left");
  for (; sy > 0; --sy) keys.push_back("Down");
  for (; sy < 0; ++sy) keys.push_back("Up");
  if (!keys.empty()) Send(keys);
  CursorShownOn(target);
  cursor = target;
}

// Every board caught on the way must lie between two successive stages of the
// turn (some discs of the move drawn, the rest not yet), in order.
void Player::CheckFramesFollow(const std::vector<Board>& stages, const std::vector<Board>& frames) {
  std::size_t stage = 0;
  for (const Board& frame : frames) {
    while (stage + 1 < stages.size() && !Between(frame, stages[stage], stages[stage + 1])) ++stage;
    if (stage + 1 == stages.size() && frame != stages.back())
      Fail("the screen showed a board that is no step of the moves played:\n" + BoardText(frame));
  }
}

// Polls the screen from the human's Enter until the turn has come to rest in
// a position that the rule explains: the human's move and the computer's
// moves worked out from the new discs.
Player::TurnWatch Player::WatchTurn(Cell target, const Board& afterHuman) {
  const int humanAfter = CountOf(afterHuman, kHuman);
  const int computerAfter = CountOf(afterHuman, kComputer);
  TurnWatch watch;
  Board last{};
  Message lastMessage = Message::kOther;
  bool lastKnown = false;
  watch.restSince = Clock::now();
  const auto deadline = watch.restSince + std::chrono::duration<double>(kTurnSeconds);
  for (;;) {
    Board seen;
    const bool known = ReadBoard(Grab(), seen);
    const Message message = ReadMessage(shot);
    const auto now = Clock::now();
    if (message == Message::kOther) {
      sawOddMessage = true;
      oddMessageShot = shot;
    }
    if (known) {
      if (watch.frames.empty() || watch.frames.back() != seen) watch.frames.push_back(seen);
      bool whole = true;
      for (int c = 0; c < kBoardCells; ++c) {
        if (afterHuman[c] != board[c] && seen[c] != kHuman) whole = false;
      }
      watch.sawHumanMove = watch.sawHumanMove || whole;
      if (message == Message::kYouPass || message == Message::kIPass) {
        const SeenMessage pass{message, seen};
        if (std::find(watch.messages.begin(), watch.messages.end(), pass) == watch.messages.end())
          watch.messages.push_back(pass);
      }
    }
    watch.sawHumanCounters =
        watch.sawHumanCounters || CountersShow(shot, humanAfter, computerAfter);
    if (known && lastKnown && seen == last && message == lastMessage &&
        message != Message::kOther) {
      if (now - watch.restSince >= kRestTime &&
          (message == Message::kNone || message == Message::kGameComplete) &&
          DeriveComputerTurn(afterHuman, seen, watch.messages, watch.turn) &&
          watch.turn.gameOver == (message == Message::kGameComplete))
        return watch;
    } else {
      watch.restSince = now;
      last = seen;
      lastMessage = message;
      lastKnown = known;
    }
    // A screen at rest longer than a pass takes (with its message perhaps
    // never shown) that the rule cannot explain is wrong. A pass's message
    // stays while its noise plays, which a busy machine may stretch (the
    // page's timers above all) as it may hold up any screen.
    const bool passShown = lastMessage == Message::kYouPass || lastMessage == Message::kIPass;
    const auto longestRest = passShown ? std::chrono::duration<double>(kScreenSeconds)
                                       : std::chrono::duration<double>(kLongestRest);
    if (now > deadline || (lastKnown && now - watch.restSince > longestRest)) {
      std::string why =
          "no end of the turn after the human's move " + CellText(target) +
          " that the rule explains; the screen shows " + MessageName(message) +
          (known ? " and the board\n" + BoardText(seen) : " and an unreadable board") +
          "  expected after the human's move:\n" + BoardText(afterHuman);
      for (const SeenMessage& m : watch.messages)
        why += std::string("  seen ") + MessageName(m.message) + " over\n" + BoardText(m.board);
      Fail(why);
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

// The computer's pass: the noise goes on some 4 s after the board came to
// rest. Watch it out, so that its message cannot turn up in the next move.
void Player::WatchComputerPass(TurnWatch& watch, const Board& afterHuman) {
  const auto noiseOver = watch.restSince + kPassNoiseTime;
  while (Clock::now() < noiseOver) {
    Board seen;
    const bool known = ReadBoard(Grab(), seen);
    const Message message = ReadMessage(shot);
    if (known && seen != afterHuman) Fail("the board changed while the computer passed");
    if (message == Message::kIPass && watch.messages.empty())
      watch.messages.push_back({message, seen});
    if (message == Message::kYouPass || message == Message::kGameComplete)
      Fail(std::string("the computer passed, but the screen shows ") + MessageName(message));
    std::this_thread::sleep_for(kPollPause);
  }
}

bool Player::PlayMove() {
  const Cell target = ChooseHumanMove(board);
  if (target.x == 0) Fail("the model has no move for the human, but the game goes on");
  const auto start = Clock::now();
  Board afterHuman = board;
  Apply(afterHuman, target, kHuman);
  const bool byClick = tapMoves || (clickMoves && moveCount % 2 == 1);
  if (tapMoves && moveCount % 2 == 1) {
    // In the gap: 2 pixels left of the face and 1 above it (a pixel either
    // way is still in the gap and in the cell's pitch).
    Click(106 + 42 * target.x, 27 + 32 * target.y);
    cursor = target;
    ++clickedMoves;
  } else if (byClick) {
    if (clickedMoves == 0 && !tapMoves) OtherButtonsOn(target);
    // The middle of the cell's face; the game puts the cursor there.
    Click(124 + 42 * target.x, 41 + 32 * target.y);
    cursor = target;
    ++clickedMoves;
  } else {
    SteerTo(target);
    Send({"Return"});
  }
  TurnWatch watch = WatchTurn(target, afterHuman);
  const ComputerTurnSeen& turn = watch.turn;

  bool computerPassed = false;
  for (const SeenMessage& m : turn.messages)
    computerPassed = computerPassed || m.message == Message::kIPass;
  if (computerPassed) WatchComputerPass(watch, afterHuman);
  int passMessagesMissed = 0;
  for (const SeenMessage& m : turn.messages) {
    if (std::find(watch.messages.begin(), watch.messages.end(), m) == watch.messages.end())
      ++passMessagesMissed;
  }
  std::vector<Board> stages = {board, afterHuman};
  stages.insert(stages.end(), turn.boards.begin(), turn.boards.end());
  CheckFramesFollow(stages, watch.frames);
  for (std::size_t i = 1; i < stages.size(); ++i) NoteBoard(stages[i]);
  if (watch.sawHumanMove) ++humanMovesSeen;
  if (watch.sawHumanCounters) ++humanCountersSeen;
  board = stages.back();
  if (boardsSeen.empty()) boardsSeen.push_back(stages.front());
  boardsSeen.insert(boardsSeen.end(), stages.begin() + 1, stages.end());
  const int human = CountOf(board, kHuman);
  const int computer = CountOf(board, kComputer);
  // The counters are drawn after the board: a game held up by a busy machine
  // may leave the board at rest for a while before them.
  Await(kScreenSeconds,
        "the counters at " + std::to_string(human) + ":" + std::to_string(computer) +
            " under the board as it stands",
        [&](const Shot& s) {
          Board seen;
          return ReadBoard(s, seen) && seen == board && CountersShow(s, human, computer);
        });
  ++moveCount;

  std::string line = "move " + std::to_string(moveCount) + ": human " + CellText(target) +
                     (byClick ? " by click" : "") + " -> " +
                     std::to_string(CountOf(afterHuman, kHuman)) + ":" +
                     std::to_string(CountOf(afterHuman, kComputer));
  for (std::size_t i = 0; i < turn.moves.size(); ++i) {
    line += i == 0 ? ", computer " : ", you pass, computer ";
    line += CellText(turn.moves[i]);
  }
  if (turn.moves.empty() && !turn.gameOver) line += ", computer passes";
  if (!turn.moves.empty() && turn.gameOver) line += ", you pass";
  line += " -> " + std::to_string(human) + ":" + std::to_string(computer);
  if (turn.gameOver) line += ", game complete";
  std::printf("%s (%.1f s, %zu boards seen%s%s%s)\n", line.c_str(), Seconds(Clock::now() - start),
              watch.frames.size(), watch.sawHumanMove ? "" : ", human's move not caught whole",
              watch.sawHumanCounters ? "" : ", its counters not caught",
              passMessagesMissed > 0 ? ", a pass message not shown" : "");
  std::fflush(stdout);
  gameOver = turn.gameOver;
  return gameOver;
}

void Player::PlayToEnd() {
  while (!PlayMove()) {
  }
  // How much of the passing views the window showed: all of it where frames
  // are cheap, little on a loaded machine with a software renderer, where the
  // window host skips frames during short delays (every view it does show has
  // been checked above). For the log, not a check.
  std::printf(
      "over %d moves: human's move caught whole in %d, its counters in %d; cursor seen on its "
      "cell %d times of %d\n",
      moveCount, humanMovesSeen, humanCountersSeen, cursorSeen, cursorLooks);
}

void Player::Abandon() {
  Send({"Escape"});
  const int human = CountOf(board, kHuman);
  const int computer = CountOf(board, kComputer);
  Await(kScreenSeconds, "\"Game complete\" over the board as it stood", [&](const Shot& s) {
    Board seen;
    return ReadMessage(s) == Message::kGameComplete && ReadBoard(s, seen) && seen == board &&
           CountersShow(s, human, computer);
  });
  abandoned = true;
  std::printf("Esc: \"Game complete\", board and counters %d:%d as they were\n", human, computer);
}

void Player::SeedResultsAroundScore() {
  const int score =
      abandoned ? FinalScore(0, 64) : FinalScore(CountOf(board, kHuman), CountOf(board, kComputer));
  // Places above, equal scores (the new one goes below them) and places below;
  // a name in the console's code page, and junk behind the names that the
  // game must keep.
  static const char* const kNames[] = {"Ada", "Zo\x89", "Kim", "Lee",  "Max",
                                       "Ned", "Ole",    "Pia", "Quin", "Rex"};
  static const int kOffsets[] = {45, 30, 12, 0, 0, -1, -7, -15, -22, -30};
  std::vector<Record> seed;
  for (int i = 0; i < 10; ++i) {
    int value = score + kOffsets[i];
    if (value < -126) value = -126;
    seed.push_back(MakeRecord(kNames[i], static_cast<std::int16_t>(value), '#'));
  }
  if (!WriteFileBytes(runDir + "/DURIX.RES", seed)) Fail("could not write DURIX.RES");
  std::printf("seeded DURIX.RES with ten places around the score %d\n", score);
}

void Player::FinishGame(const std::string& name, bool byClicks) {
  const int human = abandoned ? 0 : CountOf(board, kHuman);
  const int computer = abandoned ? 64 : CountOf(board, kComputer);
  const auto score = static_cast<std::int16_t>(FinalScore(human, computer));
  const std::string path = runDir + "/DURIX.RES";
  std::vector<std::uint8_t> bytes;
  std::vector<Record> before;
  if (ReadFileBytes(path, bytes)) {
    for (std::size_t at = 0; at + 11 <= bytes.size() && before.size() < 10; at += 11) {
      Record record;
      for (std::size_t b = 0; b < 11; ++b) record[b] = bytes[at + b];
      before.push_back(record);
    }
  }
  int place = 0;
  table = TableAfter(before, score, name, place);

  if (byClicks) {
    Click(320, 240);
  } else {
    Send({"space"});
  }
  if (place > 0) {
    Await(kScreenSeconds, "the name prompt",
          [&](const Shot& s) { return ConsoleShows(s, NamePromptScreen(""), 42, 20); });
    if (byClicks) ClickForNothing(NamePromptScreen(""), 42, 20, "the name prompt");
    std::vector<std::string> keys;
    for (const char ch : name) keys.push_back(std::string(1, ch));
    Send(keys);
    const int cursorColumn = 42 + static_cast<int>(name.size());
    Await(kScreenSeconds, "the typed name \"" + name + "\" after the prompt",
          [&](const Shot& s) { return ConsoleShows(s, NamePromptScreen(name), cursorColumn, 20); });
    Send({"Return"});
  }
  const ConsoleGrid expected = TableScreen(table);
  const auto deadline = Clock::now() + std::chrono::duration<double>(kScreenSeconds);
  while (!ConsoleShows(Grab(), expected)) {
    if (Clock::now() > deadline)
      Fail("the console does not show the table; expected:\n" + GridText(expected) + "seen:\n" +
           ReadConsoleText(shot));
    std::this_thread::sleep_for(kPollPause);
  }
  // The file is written before the question is asked.
  std::string why;
  if (!ReadFileBytes(path, bytes)) Fail("no DURIX.RES after the game");
  if (!FileHoldsTable(bytes, table, place, why)) Fail("DURIX.RES: " + why);
  const std::string entered =
      place > 0 ? "place " + std::to_string(place) + " as \"" + RecordName(table[place - 1]) + "\""
                : "no place";
  std::printf("score %d (%d:%d): %s; table of %zu on the console and in DURIX.RES\n", score, human,
              computer, entered.c_str(), table.size());
  // Had a click answered the question, the program would have ended.
  if (byClicks) ClickForNothing(expected, 0, 0, "the play-again question");
}

void Player::Answer(const std::string& key) {
  if (key != "n") {
    Send({key});
    return;
  }
  // "n" ends the program, whose window may go between the key's press and
  // its release: xdotool then fails on the release, and that is no fault.
  if (SendKeys(window, {key})) return;
  const auto until = Clock::now() + std::chrono::seconds(10);
  int x = 0, y = 0;
  while (screen.RootPoint(0, 0, x, y)) {
    if (Clock::now() > until) Fail("xdotool could not send the keys n, and the window stays");
    std::this_thread::sleep_for(kPollPause);
  }
  ReleaseKey(key);
}

void Player::WriteExpectedOutput() {
  // The program prints its console at the end; the console should hold the table.
  const ConsoleGrid grid = TableScreen(table);
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column)
      gConsole.cell[row][column] = grid.cell[row][column];
  }
  static char text[kConsoleTextBytes];
  ConsoleAsText(text, sizeof text);
  const std::string path = outDir + "/expected-stdout";
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr || std::fputs(text, file) < 0 || std::fclose(file) != 0)
    Fail("could not write " + path);
}
