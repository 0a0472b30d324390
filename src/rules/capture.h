// The rule of the game: legality of a move and its capture with the cascade.
#pragma once

#include <cstdint>

// Places a disc of `me` on the empty playing cell (x, y) if it brackets at
// least one line of `opp` discs, and turns every bracketed disc; each turned
// disc captures in turn as if newly placed. With draw on, every change goes
// through PutPiece (disc and tune); with draw off the board changes silently.
// False: the move is illegal and nothing changed, drew or sounded.
bool CaptureFrom(std::int16_t x, std::int16_t y, std::uint8_t me, std::uint8_t opp, bool draw);

// Counts every call of CaptureFrom, nested ones included; lets tests check the
// depth of the cascade. Costs one increment per call.
extern std::uint32_t captureCallCount;
