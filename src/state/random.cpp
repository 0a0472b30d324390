#include "state/random.h"

std::uint32_t randomSeed = 0;

std::uint16_t NextRandom(std::uint16_t n) {
  randomSeed = randomSeed * 134775813u + 1u;
  if (n == 0) return 0;
  return static_cast<std::uint16_t>((randomSeed >> 16) % n);
}
