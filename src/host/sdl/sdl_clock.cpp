#include "host/sdl/sdl_clock.h"

#include <SDL.h>

std::int64_t SdlNowUs() {
  static const Uint64 start = SDL_GetPerformanceCounter();
  static const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 ticks = SDL_GetPerformanceCounter() - start;
  // Split so the multiplication cannot overflow however long the machine runs.
  return static_cast<std::int64_t>((ticks / frequency) * 1'000'000 +
                                   (ticks % frequency) * 1'000'000 / frequency);
}
