// The board model shared by every part of the game.
#pragma once

#include <array>
#include <cstdint>

// 10 x 10 cells, x-major (cell (x, y) is byte x * 10 + y). Playing cells have
// x and y in 1..8; the border ring is always 0 so every walk along a line stops
// there without a bounds test.
constexpr int kBoardStride = 10;
constexpr int kBoardCells = kBoardStride * kBoardStride;
using Board = std::array<std::uint8_t, kBoardCells>;

constexpr std::uint8_t kEmpty = 0;
constexpr std::uint8_t kHuman = 1;
constexpr std::uint8_t kComputer = 2;

constexpr int CellIndex(int x, int y) {
  return x * kBoardStride + y;
}

struct Direction {
  std::int16_t dx;
  std::int16_t dy;
};

// The order decides the order in which the discs of a cascade turn.
constexpr std::array<Direction, 8> kDirectionTable = {
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};
