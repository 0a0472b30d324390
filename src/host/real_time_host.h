// The game run in real time, played live or watched from a record: the one
// driver of the hosts that show the game to a player (the window, the page).
// It turns the game's delays, polls and waits for input into the platform's
// sleeps and waits for events, keeps the game's timeline on the real clock
// (PacedClock: live, or a watch's at the record's pace) and hands the game
// its input: the player's, held until the timeline reaches the moment it
// came (HeldInput), or the record's.
//
// While nothing sounds and nothing waits to be delivered (the cursor's blink,
// once the speaker has been silent a while), the host wakes only when a
// picture is due or input comes; the game's looks that fell due meanwhile then
// run at once, in order, each taking the input it would have taken on time,
// so the game and its records stay exactly as they would have been.
//
// A platform host derives from it and provides only what talks to its
// platform: its real clock, a sleep until a real time (showing frames and
// taking events meanwhile), a quiet sleep that goes on to the next picture,
// a wait for its events for at most some time, the speaker, and the steering
// keys of a watch (Faster, EndWatch).
#pragma once

#include <cstdint>

#include "host/held_input.h"
#include "host/host_key.h"
#include "host/paced_clock.h"
#include "host/watch.h"
#include "pc/host.h"

// A speaker silent this long (on the timeline) hangs no tone on a delay's
// precision: only the player's input can start one again. The delays that
// follow may sleep through to the next picture.
constexpr std::int64_t kQuietAfterUs = 200'000;
// A game shown further behind than this (a machine suspended, a page hidden)
// is not caught up look by look: its time goes on from now, as after any
// long hold-up.
constexpr std::int64_t kLongestCatchUpUs = 250'000;

class RealTimeHost : public Host {
 public:
  // The game's timeline (pc/speaker.h): the time as far as the game has run,
  // live or watched; PacedClock shows it on the real clock.
  std::int64_t NowUs() final { return Clock().NowUs(); }
  void WaitUntil(std::int64_t timeUs) final;
  void PumpEvents() final;
  void WaitForInput() final;
  void SetTone(std::uint16_t hz, std::int64_t atUs) final;

  // Watches a record from now on (nullptr: live play). Its time starts
  // with StartWatch, when its first picture is shown.
  void SetWatch(Watch* record) {
    watch = record;
    held.Clear();
    catchingUp = false;
  }
  bool Watching() const { return watch != nullptr; }
  void StartWatch() { watch->Start(RealNowUs()); }

  // The player's key or click, as the platform took it now; dropped while a
  // record is watched (its game takes the record's input alone). False
  // when it is not the game's.
  bool HoldKey(const TranslatedKey& key);
  bool HoldChar(std::uint8_t character);
  bool HoldClick(int x, int y, bool byFinger);

 protected:
  // The platform's monotonic clock in microseconds.
  virtual std::int64_t RealNowUs() = 0;
  // Sleeps until realUs (at once for a time past), showing frames that fit
  // before it and taking events. May return early after a steering key:
  // the watch's pace may have changed, and the driver asks again.
  virtual void SleepUntil(std::int64_t realUs) = 0;
  // The same in a quiet stretch: shows the screen if a picture is due, then
  // sleeps until realUs and on until the next picture is due (QuietWakeUs),
  // unless events come first; takes them. The driver then runs the looks
  // that fell due, and asks again.
  virtual void SleepQuietly(std::int64_t realUs) = 0;
  // A wait for input begins: the events that came are taken.
  virtual void TakeEvents() = 0;
  // Shows a changed screen, then, unless realUs has come, waits for the
  // platform's events until realUs at most (kNoDeadline: none), and sooner
  // for the text cursor's turn, and takes them. False when realUs has come.
  virtual bool AwaitEvents(std::int64_t realUs) = 0;
  // The game polls: the events that came are taken (never blocks), and
  // then, after the input due has gone to the game, a frame shown if a
  // polling loop shows one.
  virtual void PollEvents() = 0;
  virtual void ShowPolledFrame() = 0;
  // Sounds hz (0: silent) from the real time realUs, the timeline's timeUs.
  virtual void PlayTone(std::uint16_t hz, std::int64_t realUs, std::int64_t timeUs) = 0;
  // Before a tone: a speaker that is not running yet is waited for (the
  // page's, which starts only after the player's gesture). True when it
  // was: the game's time shown starts again from now.
  virtual bool HoldForSpeaker() { return false; }
  // The watch is over (the record ran out, or the player asked): the
  // platform ends it its way.
  [[noreturn]] virtual void EndWatch() = 0;

  // The player's key to hurry a watch.
  void Faster() { watch->Faster(RealNowUs()); }
  int Pace() const { return watch->Pace(); }
  // The real time at which a time of the game's is due.
  std::int64_t RealAt(std::int64_t timeUs) { return Clock().RealAt(timeUs); }
  // Whether the game runs behind the real clock on purpose now, the looks
  // that fell due during a quiet sleep still to run: no picture is shown
  // meanwhile (it would show the past).
  bool CatchingUp() const { return catchingUp; }

 private:
  PacedClock& Clock();
  bool Quiet();
  void Release(std::int64_t realUs);

  Watch* watch = nullptr;
  PacedClock live;
  bool liveStarted = false;
  HeldInput held;
  bool catchingUp = false;
  bool sounding = false;
  std::int64_t silentSinceUs = 0;  // the timeline's time of the last tone off
};
