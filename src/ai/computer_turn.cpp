#include "ai/computer_turn.h"

#include "ai/candidate_tree.h"
#include "ai/choose_move.h"
#include "pc/graphics.h"
#include "rules/capture.h"
#include "screen/board_screen.h"
#include "screen/cues.h"
#include "state/game_state.h"
#include "words/game_words.h"

namespace {

// Shows a pass message with its noise, then wipes it before the game goes on.
// The message takes the drawing colour the counter redraw left: white.
void AnnouncePass(const char* message) {
  DrawText(200, 20, message);
  WordsMessage(message);
  PassNoise();
  SetFillPattern(kSolidFill, kBlack);
  FillBar(195, 19, 470, 45);
}

// True when the human has a legal move on the live board. The board then
// holds that trial move; the caller restores it.
bool HumanCanMove() {
  const int n = gState.boardSize;
  for (std::int16_t x = 1; x <= n; ++x) {
    for (std::int16_t y = 1; y <= n; ++y) {
      if (gState.board[CellIndex(x, y)] == kEmpty && CaptureFrom(x, y, kHuman, kComputer, false)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void ComputerTurn() {
  for (;;) {
    BuildCandidateTree();
    if (keptCount == 0) {
      if (HumanCanMove()) {
        gState.board = savedBoard;
        AnnouncePass("I pass !! Now your turn !");
      } else {
        gState.gameOver = true;
      }
      return;
    }
    const MoveChoice choice = ChooseMove();
    gState.board = savedBoard;
    CaptureFrom(choice.x, choice.y, kComputer, kHuman, true);
    ShowScore();
    if (!choice.humanMustPass) return;
    // The human has no reply: he passes and the computer moves again.
    AnnouncePass("You pass !! Now my turn !");
  }
}
