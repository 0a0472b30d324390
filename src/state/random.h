// The program's only source of random numbers. Seeded once (with 0) and never
// again: the order of draws across the game is part of its behaviour.
#pragma once

#include <cstdint>

extern std::uint32_t randomSeed;

// A value in 0..n-1 from the high 16 bits of the next state; 0 when n is 0
// (the state advances all the same).
std::uint16_t NextRandom(std::uint16_t n);
