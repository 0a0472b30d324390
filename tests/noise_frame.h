// A frame of pseudo-random pixels for the scalers' tests: every pixel differs
// from its neighbours, so a pixel put in the wrong place shows.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/render.h"

inline std::vector<std::uint32_t> NoiseFrame(unsigned seed) {
  std::vector<std::uint32_t> frame(kScreenWidth * kScreenHeight);
  for (std::uint32_t& p : frame) {
    seed = seed * 1664525u + 1013904223u;
    p = seed >> 8;
  }
  return frame;
}
