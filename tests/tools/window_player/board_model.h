// The player's own model of the game: boards played through the game's own
// capture rule, the human's choice of move, and the computer's moves worked
// out from what the screen shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen_view.h"
#include "state/board.h"

struct Cell {
  int x;
  int y;
};

Board OpeningBoard();
// Plays a move of `me` on a copy: false (board unchanged) when it is illegal.
bool Apply(Board& board, Cell cell, std::uint8_t me);
bool HasMove(const Board& board, std::uint8_t me);
int CountOf(const Board& board, std::uint8_t side);
std::string BoardText(const Board& board);

// A legal move for the human; the board must offer one.
Cell ChooseHumanMove(const Board& board);

// A pass message seen on the screen, with the board it was shown over.
struct SeenMessage {
  Message message;
  Board board;
  bool operator==(const SeenMessage& other) const {
    return message == other.message && board == other.board;
  }
};

// The computer's turn after the human's move, as the screen shows it at rest.
struct ComputerTurnSeen {
  std::vector<Cell> moves;            // in the order played
  std::vector<Board> boards;          // the board after each move
  bool gameOver = false;              // neither side can move at the end
  std::vector<SeenMessage> messages;  // the pass messages the moves call for
};

// Finds the computer's moves that lead from afterHuman to seen: each is one
// new computer disc on a cell that was empty, legal when played; the computer
// moves again only when the human has no move, with "You pass" shown, and
// passes with "I pass" when it has none. Every pass message seen must be one
// that the moves call for. False when no such sequence exists.
bool DeriveComputerTurn(const Board& afterHuman, const Board& seen,
                        const std::vector<SeenMessage>& messages, ComputerTurnSeen& turn);
