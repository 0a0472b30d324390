#include "results/final_score.h"

std::int16_t ComputeFinalScore(std::int16_t humanCount, std::int16_t computerCount,
                               std::uint16_t boardSize) {
  const std::int32_t n = boardSize;
  const std::int32_t difference = std::int32_t{humanCount} - computerCount;
  const std::int32_t empty = n * n - humanCount - computerCount;
  std::int32_t score = empty;
  if (difference > 0) score = difference + 2 * empty;
  if (difference < 0) score = difference - 2 * empty;
  return static_cast<std::int16_t>(score);
}
