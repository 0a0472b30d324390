#include "host/watch.h"

#include "pc/keyboard.h"
#include "pc/mouse.h"

void Watch::Start(std::int64_t realNowUs) {
  clock.Start(realNowUs, 0);
  idleSinceUs = -1;
}

void Watch::DelayEnded(std::int64_t gameUs) {
  clock.MoveTo(gameUs);
  script.ReleaseDue(DueMoment());
}

bool Watch::Poll() {
  script.ReleaseDue(DueMoment());
  if (KeyQueued() || ClickQueued() || !script.Done()) {
    idleSinceUs = -1;
    return true;
  }
  if (idleSinceUs < 0) idleSinceUs = clock.NowUs();
  return clock.NowUs() - idleSinceUs < idleEndUs;
}

bool Watch::NextInput(std::int64_t& gameUs) const {
  if (script.Done()) return false;
  const std::int64_t next = script.NextMoment().ms * 1000;
  gameUs = next > clock.NowUs() ? next : clock.NowUs();
  return true;
}

void Watch::InputCame() {
  if (script.ReleaseDue(DueMoment()) || script.Done()) return;
  const InputMoment next = script.NextMoment();
  clock.MoveTo(next.ms * 1000);
  script.ReleaseDue(next);
}
