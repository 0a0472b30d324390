#include "host/paced_clock.h"

#include "pc/running_deadline.h"

void PacedClock::Start(std::int64_t realNowUs, std::int64_t gameUs) {
  gameNowUs = gameUs;
  pace = 1;
  Rebase(realNowUs, gameUs);
}

void PacedClock::Rebase(std::int64_t realNowUs, std::int64_t gameUs) {
  realBaseUs = realNowUs;
  gameBaseUs = gameUs;
}

std::int64_t PacedClock::RealAt(std::int64_t gameUs) const {
  return realBaseUs + (gameUs - gameBaseUs) / pace;
}

std::int64_t PacedClock::GameAt(std::int64_t realUs) const {
  return gameBaseUs + (realUs - realBaseUs) * pace;
}

bool PacedClock::Behind(std::int64_t realNowUs) const {
  return FellBehind(RealAt(gameNowUs), realNowUs);
}

void PacedClock::CatchUp(std::int64_t realNowUs) {
  if (Behind(realNowUs)) Rebase(realNowUs, gameNowUs);
}

void PacedClock::Faster(std::int64_t realNowUs) {
  const std::int64_t shown = GameAt(realNowUs);
  pace = pace >= kFastestPace ? 1 : pace * 2;
  Rebase(realNowUs, shown);
}
