// The score of a position after one trial move, always from the computer's side.
#pragma once

#include <cstdint>

#include "ai/node_pool.h"

// Stores the live board, just after a successful trial move at (x, y), in a new
// node and scores it: disc count with the outer ring favoured, exposed corner
// diagonals punished, a term for the move cell, the second-line penalty, and a
// random addend of 0..4 drawn last (the evaluation's only draw).
void EvaluateMove(std::int16_t x, std::int16_t y, std::uint8_t mover, std::uint8_t other);

// Adds the edge term of a move on an edge (not a corner) to node's score;
// (dx, dy) runs along that edge.
void EvaluateEdgeMove(std::int16_t x, std::int16_t y, std::int16_t dx, std::int16_t dy,
                      std::uint8_t other, Node& node);
