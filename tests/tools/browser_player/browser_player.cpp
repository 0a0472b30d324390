// Plays Durix in its browser page for tests/web/play_in_browser.js, with the
// window player's own checks: the board after every move by the game's
// capture rule, the messages, the counters, the results table on the console
// and in the page's table file. Besides: the opening picture pixel for pixel
// against the scripted host's, a fresh program from the page's "Play again",
// and the table kept over a reload of the page.
//
//   browser_player RUN-DIR OUT-DIR
//   browser_player --touch RUN-DIR OUT-DIR [--rotate]
//   browser_player --keep RUN-DIR OUT-DIR
//
// With --touch the page is a phone's, played by touch alone: every move a
// tap (some in the gaps between the faces), Esc, the name and the answers by
// the page's own controls, which the driver taps and types into as a phone's
// player does; --rotate turns the phone in the middle of the first game.
//
// With --keep a whole game is played by touch and kept: the link the page
// shares at "Game complete" and, after the run, its record file, which the
// driver plays through the scripted host; OUT-DIR/page-game.txt holds the
// boards this player read after every move and the score. Then the link
// plays back in a fresh page, which must end on the same board.
//
// The driver holds the browser; requests go to it on descriptor 3 and its
// answers come on descriptor 4 (see page_link.h). RUN-DIR/DURIX.RES is the
// page's table file as the driver last found it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cycle/main_loop.h"
#include "cycle/reset.h"
#include "host/scripted/scripted_host.h"
#include "page_link.h"
#include "pc/render.h"
#include "player.h"
#include "results_expect.h"
#include "screen_view.h"

namespace {

using Frame = std::vector<std::uint32_t>;

// The pictures the scripted host shows once the opening is drawn and the
// cursor blinks for the first move: its red and its white outline. The
// random sequence does not touch them, so they are fully determined.
class OpeningFrames : public ScriptedHost {
 public:
  void WaitUntil(std::int64_t timeUs) override {
    ScriptedHost::WaitUntil(timeUs);
    if (!blinking) return;
    Frame frame(kScreenWidth * kScreenHeight);
    RenderScreen(frame.data(), nowUs);
    if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  // The game first looks for a key when the opening is over.
  void PumpEvents() override {
    blinking = true;
    ScriptedHost::PumpEvents();
  }

  std::vector<Frame> frames;
  bool blinking = false;
};

std::vector<Frame> ScriptedOpening() {
  OpeningFrames host;
  host.logDrawing = false;
  RestartProgram(&host);
  try {
    MainLoop();
  } catch (const ScriptEnded&) {
  }
  SetHost(nullptr);
  return host.frames;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "FAIL: %s\n", why.c_str());
  std::exit(1);
}

int Differences(const Shot& shot, const Frame& frame) {
  int count = 0;
  for (std::size_t i = 0; i < frame.size(); ++i) count += shot.rgb[i] != frame[i];
  return count;
}

// The canvas shows one of the scripted opening pictures exactly, and for a
// while nothing else.
void CheckOpeningPixels(XScreen& screen, const std::vector<Frame>& opening,
                        const std::string& outDir) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kWatch = std::chrono::milliseconds(1500);
  constexpr auto kLongest = std::chrono::seconds(20);
  const auto start = Clock::now();
  auto firstMatch = Clock::time_point{};
  int shots = 0;
  int matched = 0;
  Shot shot;
  for (;;) {
    if (!screen.Grab(shot)) Fail("the canvas could not be read");
    ++shots;
    int fewest = kScreenWidth * kScreenHeight;
    for (const Frame& frame : opening) fewest = std::min(fewest, Differences(shot, frame));
    if (fewest == 0) {
      ++matched;
      if (matched == 1) firstMatch = Clock::now();
    } else if (matched > 0 || Clock::now() - start > kLongest) {
      const std::string path = outDir + "/opening-differs.ppm";
      XScreen::SavePpm(shot, path.c_str());
      Fail("the opening picture differs from the scripted host's in " + std::to_string(fewest) +
           " pixels at least (" + path + ")");
    }
    if (matched > 0 && Clock::now() - firstMatch >= kWatch) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  std::printf(
      "opening: the canvas equals the scripted host's picture pixel for pixel in %d shots\n",
      shots);
}

void Ask(const std::vector<std::string>& words, const std::string& what) {
  const std::string answer = AskPage(words);
  if (!AnswerOk(answer)) Fail(what + ": " + answer);
}

std::vector<std::uint8_t> TableFile(const std::string& runDir) {
  std::vector<std::uint8_t> bytes;
  ReadFileBytes(runDir + "/DURIX.RES", bytes);
  return bytes;
}

}  // namespace

// A whole cycle on a phone by touch alone: moves, giving up, the name, Yes,
// a second game, No, and "Play again"; the table in the browser's storage.
int PlayByTouch(XScreen& screen, const std::vector<Frame>& opening, const std::string& runDir,
                const std::string& outDir, bool rotate) {
  {
    Player player(screen, 0, runDir, outDir);
    player.TapEveryMove();
    player.AwaitOpening();
    CheckOpeningPixels(screen, opening, outDir);
    bool over = false;
    for (int i = 0; i < 2 && !over; ++i) over = player.PlayMove();
    if (rotate) Ask({"rotate"}, "turning the phone");
    for (int i = 0; i < 2 && !over; ++i) over = player.PlayMove();
    if (!over) player.Abandon();
    // A full table around this game's score (a phone's player loads a
    // DURIX.RES through the same file picker), so that the name is asked.
    player.SeedResultsAroundScore();
    Ask({"load-table", runDir + "/DURIX.RES"}, "loading a table");
    player.FinishGame("Phone", true);
    player.Answer("y");
    player.AwaitOpening();
    player.Abandon();
    player.FinishGame("Second", true);
    player.Answer("n");
    player.WriteExpectedOutput();
    Ask({"ended"}, "the program's end");
  }
  Ask({"stored"}, "the table in the browser's storage");
  Ask({"again"}, "starting again");
  Player player(screen, 0, runDir, outDir);
  player.AwaitOpening();
  std::printf("browser player done (by touch%s)\n", rotate ? ", turned" : "");
  return 0;
}

// A whole game by touch, kept by the page and watched from its link.
int KeepAndWatch(XScreen& screen, const std::string& runDir, const std::string& outDir) {
  Player player(screen, 0, runDir, outDir);
  player.TapEveryMove();
  player.AwaitOpening();
  player.PlayToEnd();
  Ask({"share"}, "sharing the game at \"Game complete\"");
  const std::vector<Board> boards = player.boardsAfterMoves();
  const Board last = boards.back();
  const int human = CountOf(last, kHuman);
  const int computer = CountOf(last, kComputer);
  std::string seen;
  for (const Board& board : boards) {
    seen += "board H=" + std::to_string(CountOf(board, kHuman)) +
            " C=" + std::to_string(CountOf(board, kComputer)) + "\n" + BoardText(board);
  }
  seen += "score " + std::to_string(FinalScore(human, computer)) + "\n";
  std::FILE* file = std::fopen((outDir + "/page-game.txt").c_str(), "w");
  if (file == nullptr || std::fputs(seen.c_str(), file) < 0 || std::fclose(file) != 0)
    Fail("could not write page-game.txt");
  // A full table around the score, through the page's picker, so that the
  // name is asked and the record holds the table the game read.
  player.SeedResultsAroundScore();
  Ask({"load-table", runDir + "/DURIX.RES"}, "loading a table");
  player.FinishGame("Keeper", true);
  player.Answer("n");
  player.WriteExpectedOutput();
  Ask({"ended"}, "the program's end");
  Ask({"keep-record"}, "the record of the run");
  Ask({"watch-link"}, "watching the link");
  // The watch ends where the link's record does: "Game complete" over the
  // final board, the counters as they were.
  Shot shot;
  if (!screen.Grab(shot)) Fail("the canvas could not be read");
  Board watched;
  if (!ReadBoard(shot, watched)) Fail("no board on the canvas at the end of the watch");
  if (!(watched == last))
    Fail("the watch ended on another board:\n" + BoardText(watched) + "not\n" + BoardText(last));
  if (ReadMessage(shot) != Message::kGameComplete)
    Fail(std::string("the watch ended with the message ") + MessageName(ReadMessage(shot)));
  if (!CountersShow(shot, human, computer)) Fail("the watch's counters are not the game's");
  std::printf(
      "watch: the link played back to \"Game complete\", board and counters %d:%d as played\n",
      human, computer);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--keep") {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    XScreen screen;
    if (!screen.Open(0)) Fail("no line to the driver");
    return KeepAndWatch(screen, argv[2], argv[3]);
  }
  const bool touch = argc >= 2 && std::string(argv[1]) == "--touch";
  const int first = touch ? 2 : 1;
  const bool rotate = touch && argc == 5 && std::string(argv[4]) == "--rotate";
  if (argc != first + 2 + (rotate ? 1 : 0)) {
    std::fprintf(stderr,
                 "usage: browser_player RUN-DIR OUT-DIR\n"
                 "       browser_player --touch RUN-DIR OUT-DIR [--rotate]\n"
                 "       browser_player --keep RUN-DIR OUT-DIR\n");
    return 2;
  }
  const std::string runDir = argv[first];
  const std::string outDir = argv[first + 1];
  // The driver's report and this one's interleave in the log.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<Frame> opening = ScriptedOpening();
  if (opening.empty()) Fail("the scripted host showed no opening picture");

  XScreen screen;
  if (!screen.Open(0)) Fail("no line to the driver");
  if (touch) return PlayByTouch(screen, opening, runDir, outDir, rotate);
  {
    Player player(screen, 0, runDir, outDir);
    player.AwaitOpening();
    CheckOpeningPixels(screen, opening, outDir);
    // Every other move by a tap, the page resized between.
    player.ClickEveryOtherMove();
    bool over = false;
    for (int i = 0; i < 2 && !over; ++i) over = player.PlayMove();
    player.ResizeTo(700, 520);
    for (int i = 0; i < 2 && !over; ++i) over = player.PlayMove();
    if (!over) player.Abandon();
    // A full table around this game's score, loaded as a player loads a
    // DURIX.RES into the page, so that the name is asked.
    player.SeedResultsAroundScore();
    Ask({"load-table", runDir + "/DURIX.RES"}, "loading a table");
    player.FinishGame("Browser");
    Ask({"download"}, "the table's download");
    player.Answer("y");
    player.AwaitOpening();
    CheckOpeningPixels(screen, opening, outDir);
    player.Abandon();
    player.FinishGame("Again");
    player.Answer("n");
    player.WriteExpectedOutput();
    Ask({"ended"}, "the program's end");
  }
  // The page's button starts a fresh program, over the same table.
  Ask({"again"}, "starting again");
  {
    Player player(screen, 0, runDir, outDir);
    player.AwaitOpening();
    CheckOpeningPixels(screen, opening, outDir);
    player.Abandon();
    player.FinishGame("Replay");
    player.Answer("n");
    player.WriteExpectedOutput();
    Ask({"ended"}, "the second program's end");
  }
  const std::vector<std::uint8_t> kept = TableFile(runDir);
  Ask({"reload"}, "the reload");
  {
    Player player(screen, 0, runDir, outDir);
    player.AwaitOpening();
    if (TableFile(runDir) != kept) Fail("the table after the reload is not the one saved before");
    std::printf("reload: the page kept the table of %zu records\n", kept.size() / 11);
    player.Abandon();
    player.FinishGame("Reload");
    player.Answer("n");
    player.WriteExpectedOutput();
    Ask({"ended"}, "the program's end after the reload");
  }
  std::printf("browser player done\n");
  return 0;
}
