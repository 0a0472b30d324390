#include "cycle/new_game.h"

#include "pc/graphics.h"
#include "screen/board_screen.h"
#include "state/game_state.h"
#include "words/game_words.h"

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
  WordsGameBegins();
  PutPiece(true, gState.cursorX, gState.cursorY);
  PutPiece(true, gState.cursorX + 1, gState.cursorY + 1);
  PutPiece(false, gState.cursorX + 1, gState.cursorY);
  PutPiece(false, gState.cursorX, gState.cursorY + 1);
  DrawSidePanels();
  return true;
}
