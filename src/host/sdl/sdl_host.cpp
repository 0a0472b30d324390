#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <sys/prctl.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

#include "host/sdl/sdl_clock.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_quiet.h"
#include "host/sdl/sdl_speaker.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/tone_wave.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/dirty_region.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/render.h"

namespace {

constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();
// About one display refresh: no point in showing frames more often.
constexpr std::int64_t kFrameIntervalUs = 16'000;
// A changed screen waits at most this long for a delay with room to show it;
// then it is shown anyway, and the running deadline of the delays catches up,
// unless frames are so slow that the tone changes stamped meanwhile would
// reach the audio thread too late.
constexpr std::int64_t kLongestUnshownUs = 100'000;
// A frame may leave the game this far behind its running deadline: the
// following delays catch it up, and tone changes, stamped with the deadline,
// still reach the audio in time (they play ToneWave::kLatencyUs later).
constexpr std::int64_t kAllowedLagUs = 15'000;
static_assert(kAllowedLagUs < ToneWave::kLatencyUs / 2);
// The text cursor is drawn by RenderScreen from the time; redraw at this pace
// while a line is read so it blinks.
constexpr std::int64_t kCursorPhaseUs = 125'000;
// A delay sleeps to its end, waking once a display refresh to show frames and
// look after the window; every wake-up costs, and a blink is two delays.
constexpr std::int64_t kLongestSleepUs = 16'000;
// Frames may take at most about a fifth of the time: where showing one is
// slow (no graphics card, a big full screen), fewer are shown.
constexpr std::int64_t kFrameBudgetShare = 5;
// How often a delay or a polling loop looks for events.
constexpr std::int64_t kEventPollUs = 8'000;
// A key wait wakes now and then to hand held-back tone changes to the audio thread.
constexpr int kKeyWaitTimeoutMs = 500;

// SDL falls back to drivers that draw into memory when there is no display;
// a window there is no window for the player.
bool ShowsOnScreen(const char* driver) {
  if (driver == nullptr) return false;
  for (const char* memoryOnly : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcmp(driver, memoryOnly) == 0) return false;
  }
  return true;
}

class SdlHost : public Host {
 public:
  bool OpenWindow() override;
  std::int64_t NowUs() override { return SdlNowUs(); }
  void WaitUntil(std::int64_t timeUs) override;
  void PumpEvents() override;
  void WaitForInput() override;
  void SetTone(std::uint16_t hz, std::int64_t atUs) override { SdlSpeakerTone(hz, atUs); }

  SdlFrameStats stats{};

 private:
  void Handle(const SDL_Event& event);
  void PollAll(bool always = false);
  void ShowIfDue(std::int64_t deadline);
  void NoteFrameCost(std::int64_t cost);
  std::int64_t FrameIntervalUs() const {
    const std::int64_t share = kFrameBudgetShare * typicalCostUs;
    return share > kFrameIntervalUs ? share : kFrameIntervalUs;
  }

  bool open = false;
  bool shownOnce = false;
  bool reshow = false;
  bool resized = false;
  std::uint32_t shownVersion = 0;
  std::int64_t shownPhase = -1;
  std::int64_t lastShownUs = 0;
  std::int64_t lastPollUs = 0;
  std::int64_t lastDelayUs = 0;    // when the last delay ended
  std::int64_t showCostUs = 0;     // cautious: near the slowest recent frame
  std::int64_t typicalCostUs = 0;  // smoothed
};

SdlHost host;
SdlHostSettings settings;
std::uint32_t frame[kFrameWidth * kFrameHeight];

bool SdlHost::OpenWindow() {
  if (open) return true;
  // Ctrl+C in the terminal stops the game as it stops any program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  {
    // Without a display the program ends with no message at all, and none
    // from the libraries either.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!ShowsOnScreen(SDL_GetCurrentVideoDriver()) ||
        !CreateSdlWindow(settings.scale, settings.fullscreen, settings.presenter,
                         settings.scaling)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
  }
  // Sleeps end within microseconds of their time rather than the usual 50.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  // The first frame also pays for setting the window's pixels up; what a
  // frame costs from then on decides which delays have room to show one.
  ShowSdlFrame(frame);
  const std::int64_t before = SdlNowUs();
  ShowSdlFrame(frame);
  NoteFrameCost(SdlNowUs() - before);
  SDL_StartTextInput();
  SetSdlSpeakerVolume(settings.volumePercent);
  SetSdlSpeakerMuted(settings.muted);
  OpenSdlSpeaker();
  open = true;
  return true;
}

void SdlHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the program at once.
      ShutdownSdlHost();
      std::_Exit(0);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        ShutdownSdlHost();
        std::_Exit(0);
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        reshow = true;
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const std::uint16_t mod = event.key.keysym.mod;
      if (IsFullscreenToggle(key, mod)) {
        if (event.key.repeat == 0) ToggleSdlFullscreen();
        break;
      }
      if (IsMuteToggle(key)) {
        if (event.key.repeat == 0) ToggleSdlSpeakerMute();
        break;
      }
      PcKey pc;
      if (!TranslateSdlKey(key, mod, &pc)) break;
      if (pc.character != 0) {
        PushCharKey(pc.character);
      } else {
        PushScanKey(pc.scanCode);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      // The left button only; the mouse drops the click unless the game listens.
      int x = 0;
      int y = 0;
      if (event.button.button == SDL_BUTTON_LEFT &&
          SdlWindowPointToScreen(event.button.x, event.button.y, x, y))
        PushClick(x, y);
      break;
    }
    case SDL_TEXTINPUT: {
      const char* text = event.text.text;
      char32_t code;
      while (const int length = DecodeUtf8(text, &code)) {
        text += length;
        // Characters the code page lacks are dropped; the game could not show them.
        const std::uint8_t character = UnicodeToCp437(code);
        if (character != 0) PushCharKey(character);
      }
      break;
    }
    default:
      break;
  }
}

void SdlHost::PollAll(bool always) {
  // Asking the display for events takes a few system calls; a key or a
  // resize a few milliseconds later is not noticed, every call is.
  const std::int64_t now = SdlNowUs();
  if (!always && now - lastPollUs < kEventPollUs) {
    FlushSdlSpeaker();
    return;
  }
  lastPollUs = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  if (SdlWindowGone()) {
    // Destroyed by another program: as good as closed. Nothing more is asked
    // of the display, where every request about the window is an error now.
    CloseSdlSpeaker();
    std::_Exit(0);
  }
  KeepSdlWindowSizeTrue();
  FlushSdlSpeaker();
}

// Shows the screen when it changed, without holding up a delay: only when the
// deadline leaves room for it, or when the screen has waited too long.
void SdlHost::ShowIfDue(std::int64_t deadline) {
  if (!open) return;
  const std::int64_t now = SdlNowUs();
  const std::int64_t phase = gConsole.reading ? now / kCursorPhaseUs : -1;
  const bool changed = !shownOnce || gScreenVersion != shownVersion || phase != shownPhase;
  // What frames cost at another size says nothing of this one: a huge window
  // made small again must not keep the picture waiting for slow frames'
  // budget. The repaint after a resize is no typical frame either.
  const bool repaint = resized;
  if (resized) {
    typicalCostUs = 0;
    showCostUs = 0;
    lastShownUs = now - FrameIntervalUs();
    resized = false;
  }
  if (!changed) {
    if (reshow) ReshowSdlFrame();
    reshow = false;
    return;
  }
  if (deadline != kNoDeadline) {
    const std::int64_t sinceLast = now - lastShownUs;
    if (sinceLast < FrameIntervalUs()) return;
    // Where frames are slow (no graphics card) a delay seldom has room for
    // one; the cursor's red phase and a pass message must still be seen, so
    // a small lag is accepted, and after a while any lag.
    if (deadline - now + kAllowedLagUs < showCostUs && sinceLast < kLongestUnshownUs) return;
  }
  // Only what changed is converted and shown: the rectangles the drawing
  // touched, and the text cursor's cell when its blink turned.
  ScreenRect rects[kFrameRectSlots];
  const int count = TakeFrameRects(rects, phase != shownPhase, !shownOnce);
  for (int i = 0; i < count; ++i) RenderScreenRect(frame, rects[i], now);
  shownVersion = gScreenVersion;
  shownPhase = phase;
  ShowSdlFrame(frame, shownOnce ? rects : nullptr, count);
  shownOnce = true;
  reshow = false;
  const std::int64_t done = SdlNowUs();
  if (!repaint) NoteFrameCost(done - now);
  lastShownUs = done;
  if (stats.firstFrameUs == 0) stats.firstFrameUs = done;
  ++stats.framesShown;
  stats.totalFrameUs += done - now;
  if (done - now > stats.slowestFrameUs) stats.slowestFrameUs = done - now;
}

void SdlHost::NoteFrameCost(std::int64_t cost) {
  // A typical frame sets the frame rate; a cautious one (a slow frame is
  // believed at once and forgotten over a few frames) decides what fits
  // before a deadline.
  typicalCostUs = typicalCostUs == 0 ? cost : typicalCostUs + (cost - typicalCostUs) / 4;
  showCostUs = cost > showCostUs ? cost : showCostUs - (showCostUs - cost) / 2;
}

void SdlHost::WaitUntil(std::int64_t timeUs) {
  lastDelayUs = SdlNowUs();
  for (;;) {
    PollAll();
    if (SdlNowUs() >= timeUs) return;
    ShowIfDue(timeUs);
    const std::int64_t now = SdlNowUs();
    if (now >= timeUs) return;
    // A change not shown yet wakes the wait when the next frame is due, so
    // that it reaches the window within a refresh.
    std::int64_t wake = timeUs;
    const std::int64_t frameDue = lastShownUs + FrameIntervalUs();
    if (gScreenVersion != shownVersion && frameDue > now && frameDue < wake) wake = frameDue;
    // Keys wait in the queue until the delay ends anyway. Waking some tens of
    // microseconds late costs nothing: tone changes carry their own time,
    // and the next delay runs from this one's deadline, not from the wake.
    const std::int64_t sleep = wake - now;
    std::this_thread::sleep_for(
        std::chrono::microseconds(sleep < kLongestSleepUs ? sleep : kLongestSleepUs));
  }
}

void SdlHost::PumpEvents() {
  PollAll();
  // Polling loops have no deadline to go by; the frame rate limits them.
  // A loop that also delays (the cursor blink) gets its frames there, in
  // whatever phase they fall; showing here would always catch the same phase.
  const std::int64_t now = SdlNowUs();
  if (now - lastDelayUs < FrameIntervalUs()) return;
  if (now - lastShownUs >= FrameIntervalUs()) ShowIfDue(kNoDeadline);
}

void SdlHost::WaitForInput() {
  PollAll(true);
  while (!KeyQueued() && !ClickQueued()) {
    ShowIfDue(kNoDeadline);
    int timeoutMs = kKeyWaitTimeoutMs;
    if (gConsole.reading) {
      const std::int64_t now = SdlNowUs();
      timeoutMs = static_cast<int>((kCursorPhaseUs - now % kCursorPhaseUs) / 1000) + 1;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
    PollAll(true);
  }
}

}  // namespace

void ConfigureSdlHost(const SdlHostSettings& chosen) {
  settings = chosen;
}

Host& SdlHostInstance() {
  return host;
}

void ShutdownSdlHost() {
  CloseSdlSpeaker();
  DestroySdlWindow();
  SDL_Quit();
}

SdlFrameStats SdlHostFrameStats() {
  return host.stats;
}
