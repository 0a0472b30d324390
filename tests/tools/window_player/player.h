// Plays the real game in its window: keys in through xdotool, the board read
// back from screenshots and checked after every move against the game's own
// capture rule, then the results table on the console and in the file.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "board_model.h"
#include "results_expect.h"
#include "x_screen.h"

class Player {
 public:
  Player(XScreen& screen, unsigned long window, std::string runDir, std::string outDir);

  // A fresh game: the opening discs, both counters at 2, no message, the
  // cursor on (4, 4).
  void AwaitOpening();
  // One move of the human and the computer's whole answer, checked. True
  // when the game is over afterwards ("Game complete" shown).
  bool PlayMove();
  // From now on every other move (the second, the fourth...) is a click on
  // the middle of the cell's face instead of the cursor keys and Enter.
  void ClickEveryOtherMove() { clickMoves = true; }
  // From now on every move is a tap of a finger (a left click), no key and
  // no other button; every other tap lands in the gap above and left of the
  // cell's face, which a finger's tap counts for that cell.
  void TapEveryMove() { tapMoves = true; }
  // Resizes the window and waits for the board at the window's new scale.
  void ResizeTo(int width, int height);
  // Moves until the game is over.
  void PlayToEnd();
  // Esc: "Game complete" over the board as it stands, counters not redrawn.
  void Abandon();
  // Writes a full table to "DURIX.RES" around the score this game will get
  // (an abandoned one: 0:64), so that it enters the middle of it (the game
  // reads the file only after "Game complete").
  void SeedResultsAroundScore();
  // A key for "Game complete", the name when one is asked, then the table on
  // the console and in the file. byClicks: a click closes "Game complete",
  // and clicks at the name prompt and at the play-again question must change
  // nothing there.
  void FinishGame(const std::string& name, bool byClicks = false);
  // Answers the play-again question.
  void Answer(const std::string& key);
  // The text the program prints at its end (the last table), for the script.
  void WriteExpectedOutput();

  int moves() const { return moveCount; }
  // The board after every move so far, the opening's first.
  const std::vector<Board>& boardsAfterMoves() const { return boardsSeen; }
  int movesByClick() const { return clickedMoves; }

 private:
  using Clock = std::chrono::steady_clock;
  // What the screen showed during one turn.
  struct TurnWatch {
    std::vector<Board> frames;          // each board read, once per change
    std::vector<SeenMessage> messages;  // pass messages, with their boards
    bool sawHumanMove = false;          // the human's discs all shown at once
    bool sawHumanCounters = false;      // the counters of the human's move
    Clock::time_point restSince;        // since when the screen has not changed
    ComputerTurnSeen turn;              // the computer's moves that explain it
  };

  [[noreturn]] void Fail(const std::string& why);
  // Adds a board the game showed its counters for to OUT-DIR/boards, in the
  // order shown: what a record of the run must play back to.
  void NoteBoard(const Board& shown);
  Shot& Grab();
  void Send(const std::vector<std::string>& keys);
  // A click on game pixel (x, y) of the window (button: as ClickAt takes it).
  void Click(int x, int y, int button = 1);
  // The other buttons and the wheel on the cell; the board must stay as it is.
  void OtherButtonsOn(Cell cell);
  // Clicks where nothing may come of it, then checks for a while that the
  // console still shows grid.
  void ClickForNothing(const ConsoleGrid& grid, int skipColumn, int skipRow,
                       const std::string& where);
  template <typename Ready>
  void Await(double seconds, const std::string& what, Ready ready);
  void SteerTo(Cell target);
  // Looks a while for the cursor's red outline on the cell (see kCursorLook).
  bool CursorShownOn(Cell cell);
  TurnWatch WatchTurn(Cell target, const Board& afterHuman);
  void WatchComputerPass(TurnWatch& watch, const Board& afterHuman);
  void CheckFramesFollow(const std::vector<Board>& stages, const std::vector<Board>& frames);

  XScreen& screen;
  unsigned long window;
  std::string runDir;
  std::string outDir;
  Shot shot;
  // The last picture in the message area that was none of the game's texts.
  Shot oddMessageShot;
  bool sawOddMessage = false;
  Board board{};
  Cell cursor{4, 4};
  bool abandoned = false;
  bool gameOver = false;
  bool clickMoves = false;
  bool tapMoves = false;
  int moveCount = 0;
  int clickedMoves = 0;
  int humanMovesSeen = 0;
  int humanCountersSeen = 0;
  int cursorLooks = 0;
  int cursorSeen = 0;
  std::vector<Record> table;
  std::vector<Board> boardsSeen;
};
