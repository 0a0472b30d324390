// Helpers for the computer player's tests: boards by hand, legal moves, and a
// copy of the random generator to predict its draws.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "cell.h"
#include "rules/capture.h"
#include "state/game_state.h"

// Empties the board and puts discs of `value` on the given cells.
inline void ClearBoard() {
  gState.board.fill(kEmpty);
}
inline void PutDiscs(std::uint8_t value, std::initializer_list<Cell> cells) {
  for (const Cell& c : cells) gState.board[CellIndex(c.x, c.y)] = value;
}

// The legal moves of `me` on the live board, in the order the search tries them.
inline std::vector<Cell> LegalMoves(std::uint8_t me, std::uint8_t opp) {
  std::vector<Cell> moves;
  const Board before = gState.board;
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      if (gState.board[CellIndex(x, y)] != kEmpty) continue;
      if (CaptureFrom(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), me, opp, false)) {
        moves.push_back({x, y});
        gState.board = before;
      }
    }
  }
  return moves;
}

// The generator's state after `draws` more draws from `seed`.
inline std::uint32_t SeedAfter(std::uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 134775813u + 1u;
  return seed;
}

// The value NextRandom(n) will give from state `seed`.
inline std::uint16_t NextValueFrom(std::uint32_t seed, std::uint16_t n) {
  return static_cast<std::uint16_t>((SeedAfter(seed, 1) >> 16) % n);
}

// A board with each playing cell taken with the given chance (percent), by
// either side alike: positions far from any game, rich in moves.
inline void RandomBoard(std::mt19937& rng, int percent) {
  ClearBoard();
  std::uniform_int_distribution<int> chance(0, 99);
  std::uniform_int_distribution<int> side(kHuman, kComputer);
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 8; ++y) {
      if (chance(rng) < percent)
        gState.board[CellIndex(x, y)] = static_cast<std::uint8_t>(side(rng));
    }
  }
}

// The opening position, then `moves` silent random legal moves, the sides
// taking turns and passing when they must; stops early when neither can move.
// Returns the side to move next.
inline std::uint8_t PlayRandomMoves(std::mt19937& rng, int moves) {
  ClearBoard();
  PutDiscs(kHuman, {{4, 4}, {5, 5}});
  PutDiscs(kComputer, {{5, 4}, {4, 5}});
  std::uint8_t me = kHuman;
  for (int i = 0; i < moves; ++i) {
    const std::uint8_t opp = me == kHuman ? kComputer : kHuman;
    std::vector<Cell> legal = LegalMoves(me, opp);
    if (legal.empty()) {
      if (LegalMoves(opp, me).empty()) break;
      me = opp;
      legal = LegalMoves(me, me == kHuman ? kComputer : kHuman);
    }
    const Cell c = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
    CaptureFrom(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), me,
                me == kHuman ? kComputer : kHuman, false);
    me = me == kHuman ? kComputer : kHuman;
  }
  return me;
}
