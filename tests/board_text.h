// Test helpers: boards written as text, and the common bracketing rule as an
// independent reference for the capture rule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cell.h"
#include "state/board.h"

// Eight rows, y = 1 at the top, x = 1 at the left: '.' empty, 'H' human, 'C' computer.
using BoardRows = std::array<const char*, 8>;

inline Board BoardFromRows(const BoardRows& rows) {
  Board board{};
  for (int y = 1; y <= 8; ++y) {
    for (int x = 1; x <= 8; ++x) {
      const char c = rows[y - 1][x - 1];
      board[CellIndex(x, y)] = c == 'H' ? kHuman : c == 'C' ? kComputer : kEmpty;
    }
  }
  return board;
}

inline std::string BoardText(const Board& board) {
  std::string text;
  for (int y = 0; y <= 9; ++y) {
    for (int x = 0; x <= 9; ++x) text += ".HC?"[board[CellIndex(x, y)] & 3];
    text += '\n';
  }
  return text;
}

inline std::uint8_t Other(std::uint8_t side) {
  return side == kHuman ? kComputer : kHuman;
}

// The discs the common rule would turn for `me` at (x, y): in each direction a
// run of one or more opponent discs closed by a disc of `me`. Bounds are tested
// explicitly here, unlike in the game.
inline std::vector<Cell> CommonFlips(const Board& board, int x, int y, std::uint8_t me) {
  const std::uint8_t opp = Other(me);
  std::vector<Cell> flips;
  for (const Direction& step : kDirectionTable) {
    std::vector<Cell> run;
    int cx = x + step.dx;
    int cy = y + step.dy;
    while (cx >= 1 && cx <= 8 && cy >= 1 && cy <= 8 && board[CellIndex(cx, cy)] == opp) {
      run.push_back({cx, cy});
      cx += step.dx;
      cy += step.dy;
    }
    const bool closed = cx >= 1 && cx <= 8 && cy >= 1 && cy <= 8 && board[CellIndex(cx, cy)] == me;
    if (closed && !run.empty()) flips.insert(flips.end(), run.begin(), run.end());
  }
  return flips;
}

inline bool CommonLegal(const Board& board, int x, int y, std::uint8_t me) {
  return board[CellIndex(x, y)] == kEmpty && !CommonFlips(board, x, y, me).empty();
}

inline Board Mirrored(const Board& board) {
  Board mirrored = board;
  for (std::uint8_t& cell : mirrored) {
    if (cell != kEmpty) cell = Other(cell);
  }
  return mirrored;
}

inline int CountSide(const Board& board, std::uint8_t side) {
  int n = 0;
  for (std::uint8_t cell : board) n += cell == side;
  return n;
}
