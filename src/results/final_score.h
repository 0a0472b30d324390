// The score of a finished game, from the disc counts and the empty cells.
#pragma once

#include <cstdint>

// A win adds twice the empty cells to the margin, a loss subtracts them; a
// draw scores the empty cells. Worked in 32 bits, kept in 16.
std::int16_t ComputeFinalScore(std::int16_t humanCount, std::int16_t computerCount,
                               std::uint16_t boardSize);
