#include "state/game_state.h"

GameState gState;

void ResetGameState() {
  gState = GameState{};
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
