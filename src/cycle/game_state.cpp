#include "cycle/game_state.h"

#include "screen/board_screen.h"
#include "screen/graphics.h"

GameState gState;

void ResetGameState() { gState = GameState{}; }

bool NewGame() {
  gState.cellWidth = 40;
  gState.cellHeight = 30;
  gState.board.fill(kEmpty);
  gState.gameOver = false;
  if (!OpenGraphics()) return false;
  gState.boardSize = 8;
  DrawBoard();
  gState.cursorX = static_cast<std::int16_t>((gState.boardSize + 1) / 2);
  gState.cursorY = static_cast<std::int16_t>((gState.boardSize + 1) / 2);
  PutPiece(true, gState.cursorX, gState.cursorY);
  PutPiece(true, gState.cursorX + 1, gState.cursorY + 1);
  PutPiece(false, gState.cursorX + 1, gState.cursorY);
  PutPiece(false, gState.cursorX, gState.cursorY + 1);
  DrawSidePanels();
  return true;
}

void CountDiscs() {
  gState.humanCount = 0;
  gState.computerCount = 0;
  for (int x = 1; x <= gState.boardSize; ++x) {
    for (int y = 1; y <= gState.boardSize; ++y) {
      const std::uint8_t cell = gState.board[CellIndex(x, y)];
      if (cell == kHuman) ++gState.humanCount;
      if (cell == kComputer) ++gState.computerCount;
    }
  }
}
