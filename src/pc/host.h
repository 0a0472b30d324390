// The seam between the game and the machine: only what differs between real
// play in a window and a scripted run in a test. Everything the game draws,
// queues or times is the game's own code; a host shows it, feeds keys into the
// keyboard queue and clicks to the mouse, switches the speaker and tells time.
#pragma once

#include <cstdint>

// One drawing operation, reported to hosts that keep a log of them (tests).
enum class DrawKind : std::uint8_t {
  kRectangle,
  kBar,
  kBar3D,
  kCircle,
  kFloodFill,
  kText,
  kOpen,
  kClose
};
struct DrawOp {
  DrawKind kind;
  std::int16_t a, b, c, d, e;  // coordinates, radius, depth, border: as the operation takes them
  std::uint8_t drawColor;
  std::uint8_t fillPattern;
  std::uint8_t fillColor;
  const char* text;  // kText only; valid during the call
};

class Host {
 public:
  virtual ~Host() = default;

  // Makes the window (or its stand-in) for the graphics screen. False when none
  // can be made, for instance without a display.
  virtual bool OpenWindow() = 0;

  // Monotonic time in microseconds.
  virtual std::int64_t NowUs() = 0;

  // Blocks until the given time, keeping the window alive: keys go into the
  // keyboard queue, clicks to the mouse, and a changed screen is shown.
  virtual void WaitUntil(std::int64_t timeUs) = 0;

  // Delivers any keys and clicks that have arrived, without blocking.
  virtual void PumpEvents() = 0;

  // Blocks until a key is in the keyboard queue or a click waits (the mouse
  // keeps clicks only while the game listens). May return early; callers wait
  // in a loop.
  virtual void WaitForInput() = 0;

  // Switches the speaker to a square wave of hz (0: silent) at the given point
  // of the game's timeline, in the same clock as NowUs.
  virtual void SetTone(std::uint16_t hz, std::int64_t atUs) = 0;

  // Called by every drawing operation; a log for tests, nothing for real play.
  virtual void OnDraw(const DrawOp& /*op*/) {}
};

// The host in use; set once at program start (or by a test).
void SetHost(Host* host);
Host& CurrentHost();
bool HasHost();
