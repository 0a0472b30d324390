// When a host shows a frame, and what it shows: the one frame policy of every
// host that draws the screen for a player (the window and the page). Each host
// keeps only what talks to its platform; the pacer decides when a frame is
// due, converts what changed, drops what would look the same, and says how
// long a key wait may sleep.
#pragma once

#include <cstdint>
#include <limits>

#include "pc/render.h"

// A wait with no deadline of its own (a key wait, a polling loop).
constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();
// About one display refresh: no point in showing frames more often.
constexpr std::int64_t kFrameIntervalUs = 16'000;
// Frames may take at most about a fifth of the time: where showing one is
// slow (no graphics card, a big full screen), fewer are shown.
constexpr std::int64_t kFrameBudgetShare = 5;
// A changed screen waits at most this long for a delay with room to show it;
// then it is shown anyway.
constexpr std::int64_t kLongestUnshownUs = 100'000;
// A frame may leave the game this far behind its running deadline: the
// following delays catch it up, and tone changes, stamped with the deadline,
// still reach the audio in time (they play 50 ms later).
constexpr std::int64_t kAllowedLagUs = 15'000;
// In a quiet stretch (nothing sounds, the cursor blinks) a picture is taken at
// most this often and the host wakes for nothing else: the blink's 12 ms
// cycle is quicker than any display shows, and each picture samples it as a
// display would, at its moment, so the cell still flickers red and white at
// random, about one picture in six white. 25 a second, with the round trip
// each picture shown costs on X, keeps the program under 40 wakes a second.
constexpr std::int64_t kQuietFrameIntervalUs = 40'000;
// A key wait wakes now and then anyway (to hand tone changes on, say).
constexpr int kKeyWaitTimeoutMs = 500;

class FramePacer {
 public:
  // Forgets everything shown: the next frame is the whole screen.
  void Restart();

  // Whether the screen differs from what was last shown: a change drawn, the
  // text cursor turned, or nothing shown yet.
  bool Changed(std::int64_t nowUs) const;
  // Whether the game drew since the last frame (the cursor's blink aside).
  bool DrawnSince() const;

  // Whether a changed screen is shown now, inside a delay that ends at
  // deadlineUs (kNoDeadline outside delays): at most once a frame interval,
  // and only where the delay has room for a frame or the screen has waited
  // too long.
  bool Due(std::int64_t nowUs, std::int64_t deadlineUs) const;

  // Converts what changed into frame (the whole 640 x 480 frame the host
  // shows) and marks it shown. Returns the rectangles to put on the screen:
  // those whose pixels differ from what frame held before; none where the
  // drawing changed nothing the player could see (the cursor's blink caught
  // in the same colour as last time). whole is set for the first frame.
  int TakeFrame(std::uint32_t* frame, std::int64_t nowUs, ScreenRect (&rects)[kFrameRectSlots],
                bool& whole);

  // What showing the frame cost, from its start to its end. A typical frame
  // sets the frame rate; a cautious one decides what fits before a deadline.
  // The first frame and a repaint after a resize are no typical ones.
  void NoteShown(std::int64_t startUs, std::int64_t doneUs, bool typical);
  // What frames cost at another size says nothing of this one.
  void ForgetCosts(std::int64_t nowUs);

  // A delay begins; polling loops that also delay get their frames there.
  void NoteDelay(std::int64_t nowUs) { lastDelayUs = nowUs; }
  // Whether a polling loop (no deadline) shows the screen now: not while the
  // loop also delays (the cursor blink), where showing here would always
  // catch the same phase, and at most once a frame interval.
  bool PollShows(std::int64_t nowUs) const;

  // How long a key wait may sleep: until the text cursor turns while a line
  // is read, kKeyWaitTimeoutMs otherwise.
  int KeyWaitTimeoutMs(std::int64_t nowUs) const;
  // The same, but no later than untilUs (kNoDeadline: no bound), rounded up
  // to the millisecond so that the wait never ends short of it.
  int EventWaitTimeoutMs(std::int64_t nowUs, std::int64_t untilUs) const;

  std::int64_t FrameIntervalUs() const;
  // In a quiet stretch: whether a changed screen is shown now, and when the
  // host wakes next for a picture (after nowUs).
  bool QuietDue(std::int64_t nowUs) const;
  std::int64_t QuietWakeUs(std::int64_t nowUs) const;
  std::int64_t QuietFrameIntervalUs() const;
  std::int64_t NextFrameDueUs() const { return lastShownUs + FrameIntervalUs(); }
  std::int64_t LastShownUs() const { return lastShownUs; }

 private:
  bool shownOnce = false;
  std::uint32_t shownVersion = 0;
  std::int64_t shownPhase = -1;
  std::int64_t lastShownUs = 0;
  std::int64_t lastDelayUs = 0;
  std::int64_t showCostUs = 0;     // cautious: near the slowest recent frame
  std::int64_t typicalCostUs = 0;  // smoothed
};
