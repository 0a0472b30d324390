#include "board_model.h"

#include <algorithm>

#include "rules/capture.h"
#include "state/game_state.h"

Board OpeningBoard() {
  Board board{};
  board[CellIndex(4, 4)] = kHuman;
  board[CellIndex(5, 5)] = kHuman;
  board[CellIndex(5, 4)] = kComputer;
  board[CellIndex(4, 5)] = kComputer;
  return board;
}

bool Apply(Board& board, Cell cell, std::uint8_t me) {
  if (board[CellIndex(cell.x, cell.y)] != kEmpty) return false;
  // The rule works on the game's live board; lend it ours, silently.
  gState.board = board;
  const std::uint8_t opp = me == kHuman ? kComputer : kHuman;
  if (!CaptureFrom(static_cast<std::int16_t>(cell.x), static_cast<std::int16_t>(cell.y), me, opp,
                   false))
    return false;
  board = gState.board;
  return true;
}

bool HasMove(const Board& board, std::uint8_t me) {
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      Board trial = board;
      if (Apply(trial, {x, y}, me)) return true;
    }
  }
  return false;
}

int CountOf(const Board& board, std::uint8_t side) {
  return static_cast<int>(std::count(board.begin(), board.end(), side));
}

std::string BoardText(const Board& board) {
  std::string text;
  for (int y = 1; y <= 8; ++y) {
    text += "  ";
    for (int x = 1; x <= 8; ++x) text += ".HC"[board[CellIndex(x, y)] % 3];
    text += "\n";
  }
  return text;
}

Cell ChooseHumanMove(const Board& board) {
  // Greedy with a liking for corners and edges: enough to make a real game of it.
  Cell best{0, 0};
  int bestValue = -1000;
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      Board trial = board;
      if (!Apply(trial, {x, y}, kHuman)) continue;
      const bool xEdge = x == 1 || x == 8;
      const bool yEdge = y == 1 || y == 8;
      const int value =
          CountOf(trial, kHuman) + (xEdge && yEdge ? 20 : 0) + (xEdge || yEdge ? 3 : 0);
      if (value > bestValue) {
        bestValue = value;
        best = {x, y};
      }
    }
  }
  return best;
}

namespace {

struct Search {
  const Board& seen;
  const std::vector<SeenMessage>& messages;
  std::vector<Cell> remaining;
  std::vector<SeenMessage> expected;
  ComputerTurnSeen turn;
};

// Every message seen is one the moves call for. One may be missing: the
// window host shows no frame while the noise plays when frames are slow.
bool SeenAreExpected(const std::vector<SeenMessage>& seen,
                     const std::vector<SeenMessage>& expected) {
  for (const SeenMessage& m : seen) {
    if (std::find(expected.begin(), expected.end(), m) == expected.end()) return false;
  }
  return true;
}

// One cycle of the computer's turn from `board`, trying each remaining new
// disc as the move; depth first.
bool Cycle(Search& search, const Board& board) {
  if (!HasMove(board, kComputer)) {
    if (!search.remaining.empty() || board != search.seen) return false;
    const bool humanCan = HasMove(board, kHuman);
    search.turn.gameOver = !humanCan;
    const std::size_t mark = search.expected.size();
    if (humanCan) search.expected.push_back({Message::kIPass, board});
    const bool fits = SeenAreExpected(search.messages, search.expected);
    if (fits) search.turn.messages = search.expected;
    search.expected.resize(mark);
    return fits;
  }
  for (std::size_t i = 0; i < search.remaining.size(); ++i) {
    const Cell cell = search.remaining[i];
    Board next = board;
    if (!Apply(next, cell, kComputer)) continue;
    // Discs only ever turn to the mover; one that shows the human's colour
    // in the end cannot have been turned here.
    bool possible = true;
    for (int c = 0; c < kBoardCells && possible; ++c) {
      if (next[c] == kComputer && search.seen[c] != kComputer) possible = false;
    }
    if (!possible) continue;
    search.remaining.erase(search.remaining.begin() + static_cast<std::ptrdiff_t>(i));
    search.turn.moves.push_back(cell);
    search.turn.boards.push_back(next);
    bool found = false;
    if (!HasMove(next, kHuman)) {
      // The human passes and the computer goes on.
      search.expected.push_back({Message::kYouPass, next});
      found = Cycle(search, next);
      search.expected.pop_back();
    } else if (search.remaining.empty() && next == search.seen) {
      search.turn.gameOver = false;
      found = SeenAreExpected(search.messages, search.expected);
      if (found) search.turn.messages = search.expected;
    }
    if (found) return true;
    search.turn.moves.pop_back();
    search.turn.boards.pop_back();
    search.remaining.insert(search.remaining.begin() + static_cast<std::ptrdiff_t>(i), cell);
  }
  return false;
}

}  // namespace

bool DeriveComputerTurn(const Board& afterHuman, const Board& seen,
                        const std::vector<SeenMessage>& messages, ComputerTurnSeen& turn) {
  Search search{seen, messages, {}, {}, {}};
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      const int c = CellIndex(x, y);
      if (afterHuman[c] == kEmpty && seen[c] == kComputer) search.remaining.push_back({x, y});
      // A disc never leaves a cell.
      if (afterHuman[c] != kEmpty && seen[c] == kEmpty) return false;
    }
  }
  if (!Cycle(search, afterHuman)) return false;
  turn = search.turn;
  return true;
}
