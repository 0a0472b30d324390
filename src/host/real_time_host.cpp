#include "host/real_time_host.h"

#include "host/frame_pacer.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/speaker.h"

PacedClock& RealTimeHost::Clock() {
  if (watch != nullptr) return watch->Clock();
  if (!liveStarted) {
    // Live, the timeline reads as the real clock until the game first
    // falls behind it.
    const std::int64_t now = RealNowUs();
    live.Start(now, now);
    liveStarted = true;
  }
  return live;
}

// Nothing sounds, none of the player's input is on its way to the game or
// waiting in its queues for it to answer, and the speaker has been silent a
// while: only input can make a sound now.
bool RealTimeHost::Quiet() {
  return !sounding && held.Empty() && !KeyQueued() && !ClickQueued() &&
         NowUs() - silentSinceUs >= kQuietAfterUs;
}

// Live input goes to the game at the looks its time has come for; a watch's
// input is the record's.
void RealTimeHost::Release(std::int64_t realUs) {
  if (watch == nullptr) held.ReleaseUpTo(realUs);
}

void RealTimeHost::WaitUntil(std::int64_t timeUs) {
  PacedClock& clock = Clock();
  std::int64_t now = RealNowUs();
  // Behind on purpose, the looks that fell due run now, in order; behind
  // otherwise (a long turn of the computer's), the game goes on from now.
  if (catchingUp && (RealAt(timeUs) > now || clock.RealAt(clock.NowUs()) + kLongestCatchUpUs < now))
    catchingUp = false;
  if (!catchingUp) clock.CatchUp(now);
  // The watch's pace may change while it sleeps.
  bool quietly = false;
  while (now < RealAt(timeUs)) {
    if (Quiet()) {
      SleepQuietly(RealAt(timeUs));
      quietly = true;
    } else {
      SleepUntil(RealAt(timeUs));
    }
    now = RealNowUs();
  }
  // Slept on past the delay's end: the looks due since then run at once.
  if (quietly && now > RealAt(timeUs)) catchingUp = true;
  if (watch != nullptr) {
    watch->DelayEnded(timeUs);
  } else {
    clock.MoveTo(timeUs);
    Release(RealAt(timeUs));
  }
}

void RealTimeHost::PumpEvents() {
  PollEvents();
  if (watch != nullptr && !watch->Poll()) EndWatch();
  // A poll's moment is the timeline's now: what came by then. Whatever came
  // later goes to the next delay's end, the first look at or after it.
  Release(RealAt(NowUs()));
  if (!catchingUp) ShowPolledFrame();
}

void RealTimeHost::WaitForInput() {
  TakeEvents();
  catchingUp = false;
  PacedClock& clock = Clock();
  if (watch == nullptr) {
    // The game waits as long as the player does: its time runs with the
    // real clock from here until the input comes.
    clock.Resume(RealNowUs());
    for (;;) {
      if (!held.Empty()) {
        clock.MoveTo(clock.GameAt(held.NextRealUs()));
        held.ReleaseUpTo(RealNowUs());
      }
      if (KeyQueued() || ClickQueued()) return;
      AwaitEvents(kNoDeadline);
    }
  }
  // The game waits as long as the player did, then the record's input comes.
  std::int64_t next = 0;
  if (!watch->NextInput(next)) EndWatch();
  clock.CatchUp(RealNowUs());
  while (AwaitEvents(RealAt(next))) {
  }
  watch->InputCame();
}

// A record watched keeps its own time across a hold for the speaker: the
// game's timeline stays as it was when recorded, and the watch goes on from
// the speaker's start at the same pace, the time the speaker took not
// counted. Live play starts the timeline anew: the tone sounds from then on.
// A tone ends any catching up: it sounds now, and the game's time goes on
// from here, as after any hold-up.
void RealTimeHost::SetTone(std::uint16_t hz, std::int64_t atUs) {
  PacedClock& clock = Clock();
  if (HoldForSpeaker()) {
    if (watch == nullptr) {
      ResetTimeline();
      atUs = TimelineUs();
    }
    clock.Resume(RealNowUs());
  } else {
    catchingUp = false;
    clock.CatchUp(RealNowUs());
  }
  sounding = hz != 0;
  if (!sounding) silentSinceUs = atUs;
  PlayTone(hz, RealAt(atUs), atUs);
}

bool RealTimeHost::HoldKey(const TranslatedKey& key) {
  if (key.action == KeyAction::kCharacter) return HoldChar(key.code);
  if (watch != nullptr || key.action != KeyAction::kScanCode) return false;
  held.Hold(RealNowUs(), InputKind::kScan, key.code);
  return true;
}

bool RealTimeHost::HoldChar(std::uint8_t character) {
  if (watch != nullptr) return false;
  held.Hold(RealNowUs(), InputKind::kChar, character);
  return true;
}

bool RealTimeHost::HoldClick(int x, int y, bool byFinger) {
  if (watch != nullptr) return false;
  held.Hold(RealNowUs(), byFinger ? InputKind::kTap : InputKind::kClick, 0, x, y);
  return true;
}
