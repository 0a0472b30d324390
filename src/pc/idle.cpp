#include "pc/idle.h"

#include <errno.h>
#include <time.h>

#include "pc/host.h"

void IdleMs(std::uint16_t ms) {
  // Tools that only save a table have no host.
  if (HasHost()) CurrentHost().PumpEvents();
  timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}
