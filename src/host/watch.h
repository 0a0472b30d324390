// Watching a record, for the hosts that show one (the window, the page): the
// game runs on its own clock, as it did when recorded, and that clock is
// shown at the record's pace (or faster) on the host's real one. Input comes
// only from the record: the player's keys steer the watch, never the game.
#pragma once

#include <cstdint>

#include "host/input_script.h"
#include "host/paced_clock.h"

class Watch {
 public:
  // Starts at the game's time 0, shown from realNowUs on.
  void Start(std::int64_t realNowUs);
  InputScript& Script() { return script; }
  const InputScript& Script() const { return script; }

  // The game's time (the host's NowUs while watching), shown at the
  // record's pace on the real clock (paced_clock.h): caught up when the game
  // fell behind, resumed after a hold-up (the page waiting for its speaker).
  PacedClock& Clock() { return clock; }

  // A delay has come to its end: the game's time moves there and the input
  // due by then goes to the game.
  void DelayEnded(std::int64_t gameUs);
  // A poll of the keyboard. False once the record has run out and the game
  // has gone on without input for a while: the watch is over.
  bool Poll();
  // A wait for a key: false when the record has nothing more (the watch is
  // over); otherwise the game's time of the next input, which the host
  // shows the game waiting for until then, and then calls InputCame.
  bool NextInput(std::int64_t& gameUs) const;
  void InputCame();

  // The player's keys: each doubles the pace, to 16 times, then back to 1.
  void Faster(std::int64_t realNowUs) { clock.Faster(realNowUs); }
  int Pace() const { return clock.Pace(); }

  // A record that ends while the game plays on is over after this long.
  static constexpr std::int64_t kIdleEndUs = 1'000'000;
  // Longer, for a record that ends where a game's last moves are still to be
  // played out (the page keeps one at "Game complete": the computer's last
  // moves and the pass messages come after the player's last tap).
  void SetIdleEnd(std::int64_t us) { idleEndUs = us; }

 private:
  InputScript script;
  PacedClock clock;
  std::int64_t idleSinceUs = -1;
  std::int64_t idleEndUs = kIdleEndUs;
};
