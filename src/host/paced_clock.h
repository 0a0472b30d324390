// The game's timeline shown on a host's real clock: where each time of the
// game's falls on the real one, at the game's own pace or faster (a watch
// hurried). The game's time moves only as the game runs (a delay's end, a
// wait's input); a game that fell behind (a long turn of the computer's, a
// slow frame) is caught up at once rather than rushed, as the game's own
// delays do. Live play and watching both keep their time on one of these.
#pragma once

#include <cstdint>

class PacedClock {
 public:
  // From now on the game's time gameUs is shown at realNowUs, at the game's pace.
  void Start(std::int64_t realNowUs, std::int64_t gameUs);

  // The game's time as far as the game has run.
  std::int64_t NowUs() const { return gameNowUs; }
  // The game has run on to gameUs (never back).
  void MoveTo(std::int64_t gameUs) {
    if (gameUs > gameNowUs) gameNowUs = gameUs;
  }

  // When a time of the game's is due on the real clock, and the other way.
  std::int64_t RealAt(std::int64_t gameUs) const;
  std::int64_t GameAt(std::int64_t realUs) const;

  // Whether the game's time has fallen further behind the real clock than
  // its delays may catch up (running_deadline.h).
  bool Behind(std::int64_t realNowUs) const;
  // If so, the game's time goes on from now.
  void CatchUp(std::int64_t realNowUs);
  // The game's time now goes on from realNowUs, however it stood (a hold
  // for the speaker, a wait for the player): nothing to catch up.
  void Resume(std::int64_t realNowUs) { Rebase(realNowUs, gameNowUs); }

  // Doubles the pace, to kFastestPace, then back to 1; the time shown now
  // stays where it is.
  void Faster(std::int64_t realNowUs);
  int Pace() const { return pace; }
  static constexpr int kFastestPace = 16;

 private:
  void Rebase(std::int64_t realNowUs, std::int64_t gameUs);
  std::int64_t gameNowUs = 0;
  std::int64_t realBaseUs = 0;
  std::int64_t gameBaseUs = 0;
  int pace = 1;
};
