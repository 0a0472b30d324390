#include "host/playback.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/speaker.h"

void Playback::Start(std::int64_t realNowUs) {
  gameNowUs = 0;
  pace = 1;
  idleSinceUs = -1;
  Rebase(realNowUs, 0);
}

void Playback::Rebase(std::int64_t realNowUs, std::int64_t gameUs) {
  realBaseUs = realNowUs;
  gameBaseUs = gameUs;
}

std::int64_t Playback::RealAt(std::int64_t gameUs) const {
  return realBaseUs + (gameUs - gameBaseUs) / pace;
}

void Playback::CatchUp(std::int64_t realNowUs) {
  if (realNowUs - RealAt(gameNowUs) > kResyncUs) Rebase(realNowUs, gameNowUs);
}

int Playback::SleepMs(std::int64_t gameUs, std::int64_t realNowUs, int longestMs) const {
  const std::int64_t left = RealAt(gameUs) - realNowUs;
  if (left <= 0) return 0;
  const std::int64_t ms = (left + 999) / 1000;
  return ms < longestMs ? static_cast<int>(ms) : longestMs;
}

void Playback::Resume(std::int64_t realNowUs) {
  Rebase(realNowUs, gameNowUs);
}

void Playback::DelayEnded(std::int64_t gameUs) {
  if (gameUs > gameNowUs) gameNowUs = gameUs;
  script.ReleaseDue(DueMoment());
}

bool Playback::Poll() {
  script.ReleaseDue(DueMoment());
  if (KeyQueued() || ClickQueued() || !script.Done()) {
    idleSinceUs = -1;
    return true;
  }
  if (idleSinceUs < 0) idleSinceUs = gameNowUs;
  return gameNowUs - idleSinceUs < idleEndUs;
}

bool Playback::NextInput(std::int64_t& gameUs) const {
  if (script.Done()) return false;
  const std::int64_t next = script.NextMoment().ms * 1000;
  gameUs = next > gameNowUs ? next : gameNowUs;
  return true;
}

void Playback::InputCame() {
  if (script.ReleaseDue(DueMoment()) || script.Done()) return;
  const InputMoment next = script.NextMoment();
  if (next.ms * 1000 > gameNowUs) gameNowUs = next.ms * 1000;
  script.ReleaseDue(next);
}

void Playback::Faster(std::int64_t realNowUs) {
  // The game's time shown now stays where it is; from here it runs faster.
  const std::int64_t shown = gameBaseUs + (realNowUs - realBaseUs) * pace;
  pace = pace >= kFastestPace ? 1 : pace * 2;
  Rebase(realNowUs, shown);
}
