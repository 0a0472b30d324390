#include "play/play_game.h"

#include <array>
#include <cstdint>

#include "ai/computer_turn.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "rules/capture.h"
#include "screen/board_screen.h"
#include "screen/cues.h"
#include "state/game_state.h"
#include "words/game_words.h"

namespace {

struct CursorStep {
  std::uint8_t code;
  std::int8_t dx;
  std::int8_t dy;
};

// Scan codes of the cursor keys. Each is also the code of a capital letter
// (H P M K G O I Q), and the loop below looks plain keys up here too.
constexpr std::array<CursorStep, 8> kMovementTable = {{
    {kScanUp, 0, -1},
    {kScanDown, 0, 1},
    {kScanRight, 1, 0},
    {kScanLeft, -1, 0},
    {kScanHome, -1, -1},
    {kScanEnd, -1, 1},
    {kScanPgUp, 1, -1},
    {kScanPgDn, 1, 1},
}};

std::int16_t Wrap(int value) {
  const int size = gState.boardSize;
  if (value == 0) return static_cast<std::int16_t>(size);
  if (value == size + 1) return 1;
  return static_cast<std::int16_t>(value);
}

// One step of the cursor for a key code, wrapping round the board's edges.
// Codes outside the table leave it where it is.
void MoveCursor(std::uint8_t code) {
  for (const CursorStep& step : kMovementTable) {
    if (step.code != code) continue;
    const int fromX = gState.cursorX;
    const int fromY = gState.cursorY;
    gState.cursorY = Wrap(gState.cursorY + step.dy);
    gState.cursorX = Wrap(gState.cursorX + step.dx);
    WordsCursorMoved(fromX, fromY);
    return;
  }
}

// Places the human's disc under the cursor if the move is legal, then lets the
// computer answer. False when the move was rejected.
bool TryHumanMove() {
  if (gState.board[CellIndex(gState.cursorX, gState.cursorY)] != kEmpty) return false;
  if (!CaptureFrom(gState.cursorX, gState.cursorY, kHuman, kComputer, true)) return false;
  ShowScore();
  ComputerTurn();
  return true;
}

// A click that ended the blink: on a cell's face it is Enter on that cell
// (cursor there, the move or the sweep, no click sound); anywhere else nothing.
// A finger is broader than the gaps between the faces: its tap counts for
// the cell whose pitch it falls in.
void ClickMove() {
  std::int16_t px = 0, py = 0;
  bool byFinger = false;
  TakeClick(px, py, byFinger);
  StopListening();
  std::int16_t x = 0, y = 0;
  if (!(byFinger ? CellWithinPitch(px, py, x, y) : CellAtPixel(px, py, x, y))) return;
  const int fromX = gState.cursorX;
  const int fromY = gState.cursorY;
  gState.cursorX = x;
  gState.cursorY = y;
  WordsCursorMoved(fromX, fromY);
  // What the game's end leaves behind must read as Enter, whatever key came last.
  gState.lastKey = kKeyEnter;
  if (!TryHumanMove()) ErrorSweep();
}

}  // namespace

void PlayGame() {
  ShowScore();
  for (;;) {
    // Clicks count only while the cursor waits for the move, never queued
    // behind the computer's turn or a tune.
    ListenForClicks();
    BlinkCursor();
    // A waiting key goes first, as it always did; a click beside it is dropped.
    if (!KeyQueued()) {
      ClickMove();
      if (gState.gameOver) return;
      continue;
    }
    StopListening();
    gState.lastKey = GetKey();
    if (KeyWaiting()) {
      // Takes the scan code of an extended key.
      // Quirk: it takes just as well a second plain key typed before the first
      // was read. The first is then dropped and the second used as a movement
      // code: Enter pressed twice quickly places no disc, Esc right after
      // another key does not end the game, and a plain key followed at once by
      // an extended key swallows that key's 0, so its scan code comes next as
      // a plain key (sweep, then the move).
      gState.lastKey = GetKey();
    } else if (gState.lastKey == kKeyEsc) {
      return;
    } else if (gState.lastKey == kKeyEnter) {
      if (TryHumanMove()) {
        if (gState.gameOver) return;
      } else {
        ErrorSweep();
      }
      // The cursor stays on the cell and no click follows.
      continue;
    } else {
      // Quirk: any other plain key is rejected with the sweep and then still
      // looked up as a movement code, so the capitals H P M K G O I Q move the
      // cursor after the sweep.
      ErrorSweep();
    }
    MoveCursor(gState.lastKey);
    // Silent while keys are queued (a held key repeating, or typed ahead).
    if (!KeyWaiting()) ClickSound();
  }
}
