// The seam between the game and the machine. Everything the game draws,
// queues or times is the game's own code; a host shows it, feeds keys into the
// keyboard queue and clicks to the mouse, switches the speaker, tells time and
// keeps files where its platform wants them. Three hosts implement it:
// - the window (src/host/sdl): SDL2 and X11, real time, audio 50 ms behind;
// - the scripted host (src/host/scripted): tests and tools, a virtual clock
//   that only delays advance, keys released at scripted times, logs;
// - the page (src/host/web/browser): a browser canvas, an audio worklet and
//   the browser's storage, its waits yielding to the browser.
// What the window and the page share (when a frame is shown, what changed,
// where the picture goes) lives once in src/host/ beside them.
//
// What each call may do is written at the call; a host does nothing else
// there. In particular only WaitUntil, WaitForInput and SetTone may block, and
// only SetTone may move the game's timeline.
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

// What a piece of the game's words tells, so that a host can present each
// as it should (speech priority, a live region's politeness, what it keeps
// for repeating).
enum class WordsKind : std::uint8_t {
  kEvent,   // what happened: a game begins, a move with the discs it turned, a pass, the end
  kScore,   // the counters after a move
  kCursor,  // the cell the cursor moved to and what lies there
  kText,    // a line of the text screen: a prompt, a line of the table, the question
  kTyped,   // one character typed into a line
  kErased   // one character Backspace took out of a line
};

class Host {
 public:
  virtual ~Host() = default;

  // Makes the window (or its stand-in) for the graphics screen, once; later
  // calls return at once. False when none can be made, for instance without
  // a display: the program then ends with status 1, printing nothing.
  virtual bool OpenWindow() = 0;

  // The game's timeline in microseconds, monotonic: where delays end and
  // tones land. Never blocks. It moves only in WaitUntil and WaitForInput, as
  // far as the game has run: the hosts that show the game place it on their
  // real clock (live or watching a record), the scripted host's is virtual
  // (docs/DEVELOPING.md: Time).
  virtual std::int64_t NowUs() = 0;

  // Blocks until the given time (returns at once for a time already past),
  // keeping the window alive: keys go into the keyboard queue, clicks to the
  // mouse, a changed screen is shown when the frame policy says so. Closing
  // the window here ends the program (status 0). Never touches the timeline.
  virtual void WaitUntil(std::int64_t timeUs) = 0;

  // Delivers any keys and clicks that have arrived, and may show a changed
  // screen; never blocks (the page may yield to the browser for a moment).
  // Closing the window here ends the program.
  virtual void PumpEvents() = 0;

  // Blocks until a key is in the keyboard queue or a click waits (the mouse
  // keeps clicks only while the game listens). May return early; callers wait
  // in a loop. Shows a changed screen, and the text cursor's blink while a
  // line is read. Closing the window here ends the program.
  virtual void WaitForInput() = 0;

  // Switches the speaker to a square wave of hz (0: silent) at the given point
  // of the game's timeline, in the same clock as NowUs. Normally returns at
  // once (the change is queued for the audio at its own time). The page's
  // first tone may block until the browser's audio runs, and then starts the
  // game's timeline anew (ResetTimeline): the tone sounds from then on, and
  // the caller's delays count from there.
  virtual void SetTone(std::uint16_t hz, std::int64_t atUs) = 0;

  // The game has finished writing the file at path (the results table, after
  // a save): a host that keeps files elsewhere copies it now (the page: into
  // the browser's storage). Never blocks for long; nothing to do elsewhere.
  virtual void FileWritten(const char* /*path*/) {}

  // Called by every drawing operation; a log for tests, nothing for real play.
  virtual void OnDraw(const DrawOp& /*op*/) {}

  // The game in words, for a player who cannot see the screen: text is UTF-8,
  // one short sentence or line, valid during the call. Said at the moment the
  // picture changes; takes no time of the game's and never blocks (a host
  // that speaks queues the words). Nothing for a host that says nothing.
  virtual void Say(const char* /*text*/, WordsKind /*kind*/) {}

  // The words of one board cell as the game names it ("D4, your disc";
  // column and row 1..8, A..H from the left and 1..8 from the top), for a
  // host that keeps the board as cells (a grid, a row read on request):
  // every cell when a game begins, then each cell when it changes, and the
  // two cells a moving cursor leaves and reaches. cursor: the cursor is on
  // it. Nothing is said.
  virtual void CellWords(int /*column*/, int /*row*/, const char* /*text*/, bool /*cursor*/) {}
};

// The host in use; set once at program start (or by a test).
void SetHost(Host* host);
Host& CurrentHost();
bool HasHost();
