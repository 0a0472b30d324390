#include "words/game_words.h"

#include "pc/host.h"
#include "state/game_state.h"

namespace {

// What has happened since the counters were last said.
enum class Pending : std::uint8_t { kNothing, kOpening, kMove };

struct MoveWords {
  Pending pending;
  bool humanMoves;
  std::uint8_t placed;  // CellIndex of the disc placed
  // The opening's discs, or the discs the move turned, in order; each disc
  // turns at most once a move, so the board's 64 cells are room enough.
  std::uint8_t cells[64];
  std::uint8_t sides[64];
  int count;
};

MoveWords move{};
WordsBuffer sentence;

void Say(const WordsBuffer& words, WordsKind kind) {
  if (HasHost()) CurrentHost().Say(words.text, kind);
}

void AddCellIndex(WordsBuffer& words, std::uint8_t index) {
  AddCellName(words, index / kBoardStride, index % kBoardStride);
}

void TellCell(int x, int y) {
  if (!HasHost()) return;
  WordsBuffer words;
  CellWordsOf(x, y, words);
  CurrentHost().CellWords(x, y, words.text, x == gState.cursorX && y == gState.cursorY);
}

// "Your discs: D4, E5. Computer's discs: E4, D5."
void AddOpeningSide(WordsBuffer& words, std::uint8_t side, const char* title) {
  AddWords(words, title);
  const char* separator = ": ";
  for (int i = 0; i < move.count; ++i) {
    if (move.sides[i] != side) continue;
    AddWords(words, separator);
    AddCellIndex(words, move.cells[i]);
    separator = ", ";
  }
  AddWords(words, ".");
}

void SayPending() {
  ClearWords(sentence);
  if (move.pending == Pending::kOpening) {
    AddWords(sentence, "New game. ");
    AddOpeningSide(sentence, kHuman, "Your discs");
    AddOpeningSide(sentence, kComputer, " Computer's discs");
  } else if (move.pending == Pending::kMove) {
    AddWords(sentence, move.humanMoves ? "You play " : "Computer plays ");
    AddCellIndex(sentence, move.placed);
    AddWords(sentence, ", turning ");
    AddNumber(sentence, move.count);
    AddWords(sentence, move.count == 1 ? " disc" : " discs");
    for (int i = 0; i < move.count; ++i) {
      AddWords(sentence, i == 0 ? ": " : ", ");
      AddCellIndex(sentence, move.cells[i]);
    }
    AddWords(sentence, ".");
  } else {
    return;
  }
  move.pending = Pending::kNothing;
  Say(sentence, WordsKind::kEvent);
}

void AddCounts(WordsBuffer& words, const char* you) {
  AddWords(words, you);
  AddNumber(words, gState.humanCount);
  AddWords(words, ", computer ");
  AddNumber(words, gState.computerCount);
  AddWords(words, ".");
}

}  // namespace

void CellWordsOf(int x, int y, WordsBuffer& words) {
  ClearWords(words);
  AddCellName(words, x, y);
  const std::uint8_t cell = gState.board[CellIndex(x, y)];
  AddWords(words, cell == kHuman      ? ", your disc"
                  : cell == kComputer ? ", computer's disc"
                                      : ", empty");
}

void WordsGameBegins() {
  move.pending = Pending::kOpening;
  move.count = 0;
  for (int x = 1; x <= gState.boardSize; ++x) {
    for (int y = 1; y <= gState.boardSize; ++y) TellCell(x, y);
  }
}

void WordsDiscPut(bool isHuman, int x, int y, std::uint8_t before) {
  const auto index = static_cast<std::uint8_t>(CellIndex(x, y));
  if (move.pending != Pending::kOpening && before == kEmpty) {
    SayPending();
    move.pending = Pending::kMove;
    move.humanMoves = isHuman;
    move.placed = index;
    move.count = 0;
  } else if (move.pending != Pending::kNothing && move.count < 64) {
    move.cells[move.count] = index;
    move.sides[move.count] = isHuman ? kHuman : kComputer;
    ++move.count;
  }
  TellCell(x, y);
}

void WordsCounters() {
  SayPending();
  ClearWords(sentence);
  AddCounts(sentence, "You ");
  Say(sentence, WordsKind::kScore);
}

void WordsMessage(const char* message) {
  SayPending();
  if (HasHost()) CurrentHost().Say(message, WordsKind::kEvent);
}

void WordsGameComplete() {
  WordsMessage("Game complete");
  // Quirk: after Esc these are 0 and 64 while the counters on the screen
  // still show the board; the table scores these.
  ClearWords(sentence);
  AddCounts(sentence, "Final count: you ");
  Say(sentence, WordsKind::kEvent);
}

void WordsCursorMoved(int fromX, int fromY) {
  TellCell(fromX, fromY);
  TellCell(gState.cursorX, gState.cursorY);
  CellWordsOf(gState.cursorX, gState.cursorY, sentence);
  Say(sentence, WordsKind::kCursor);
}

void WordsLine(const char* line) {
  if (HasHost()) CurrentHost().Say(line, WordsKind::kText);
}

void WordsTablePlace(int place, const char* name, int nameLength, int score) {
  ClearWords(sentence);
  AddNumber(sentence, place);
  AddWords(sentence, ". ");
  if (nameLength > 0) {
    AddCp437(sentence, name, nameLength);
    AddWords(sentence, ", ");
  }
  AddNumber(sentence, score);
  Say(sentence, WordsKind::kText);
}
