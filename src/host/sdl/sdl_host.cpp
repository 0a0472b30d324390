#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/frame_pacer.h"
#include "host/real_time_host.h"
#include "host/sdl/sdl_clock.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_quiet.h"
#include "host/sdl/sdl_speaker.h"
#include "host/sdl/sdl_speech.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/tone_wave.h"
#include "host/sdl/x11_window.h"
#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/render.h"

namespace {

// A delay sleeps to its end, waking once a display refresh to show frames and
// look after the window; every wake-up costs, and a blink is two delays.
constexpr std::int64_t kLongestSleepUs = 16'000;
// How often a delay or a polling loop looks for events.
constexpr std::int64_t kEventPollUs = 8'000;
// Tone changes stamped while a frame holds the game back must still reach
// the audio thread before their time.
static_assert(kAllowedLagUs < ToneWave::kLatencyUs / 2);

// SDL falls back to drivers that draw into memory when there is no display;
// a window there is no window for the player.
bool ShowsOnScreen(const char* driver) {
  if (driver == nullptr) return false;
  for (const char* memoryOnly : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcmp(driver, memoryOnly) == 0) return false;
  }
  return true;
}

SdlHostSettings settings;

class SdlHost : public RealTimeHost {
 public:
  bool OpenWindow() override;
  void Say(const char* text, WordsKind kind) override { SpeakSdlWords(text, kind); }
  void CellWords(int column, int row, const char* text, bool cursor) override {
    KeepSdlCellWords(column, row, text, cursor);
  }

  SdlFrameStats stats{};

 protected:
  std::int64_t RealNowUs() override { return SdlNowUs(); }
  void SleepUntil(std::int64_t realUs) override;
  void SleepQuietly(std::int64_t realUs) override;
  void TakeEvents() override { PollAll(true); }
  bool AwaitEvents(std::int64_t realUs) override;
  void PollEvents() override { PollAll(); }
  void ShowPolledFrame() override;
  void PlayTone(std::uint16_t hz, std::int64_t realUs, std::int64_t /*timeUs*/) override {
    SdlSpeakerTone(hz, realUs);
  }
  // The end of the record, or the player's Esc.
  [[noreturn]] void EndWatch() override {
    ShutdownSdlHost();
    std::_Exit(0);
  }

 private:
  void Handle(const SDL_Event& event);
  void PollAll(bool always = false);
  void ShowIfDue(std::int64_t deadline);
  void HandleWatchKey(SDL_Keycode key);

  FramePacer pacer;
  bool open = false;
  bool reshow = false;
  bool resized = false;
  bool steered = false;    // a steering key changed the watch's pace
  bool inputCame = false;  // the player's key or click was taken
  std::int64_t lastPollUs = 0;
};

SdlHost host;
std::uint32_t frame[kScreenWidth * kScreenHeight];

bool SdlHost::OpenWindow() {
  if (open) return true;
  // Ctrl+C in the terminal stops the game as it stops any program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  HandleX11Errors();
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
  pacer.NoteShown(before, SdlNowUs(), true);
  SDL_StartTextInput();
  SetSdlSpeakerVolume(settings.volumePercent);
  SetSdlSpeakerMuted(settings.muted);
  OpenSdlSpeaker();
  // Asked for and not there: said once, and the game plays on.
  if (settings.speak) StartSdlSpeech();
  // A record's time is shown from the moment there is a window to show it.
  if (Watching()) StartWatch();
  open = true;
  if (settings.windowOpened != nullptr) {
    void (*const once)() = settings.windowOpened;
    settings.windowOpened = nullptr;
    once();
  }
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
      if (HandleSdlSpeechKey(event.key.keysym.sym, event.key.repeat != 0)) break;
      const TranslatedKey key = TranslateSdlKey(event.key.keysym.sym, event.key.keysym.mod);
      // The window's own keys act once however long they are held.
      if (key.action == KeyAction::kFullscreen) {
        if (event.key.repeat == 0) ToggleSdlFullscreen();
      } else if (key.action == KeyAction::kMute) {
        if (event.key.repeat == 0) ToggleSdlSpeakerMute();
      } else if (Watching()) {
        if (event.key.repeat == 0) HandleWatchKey(event.key.keysym.sym);
      } else if (HoldKey(key)) {
        inputCame = true;
        NoteSdlGameKey();
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      // A record's game takes the record's clicks alone.
      if (Watching()) break;
      // The left button only; the mouse drops the click unless the game listens.
      int x = 0;
      int y = 0;
      if (event.button.button == SDL_BUTTON_LEFT &&
          SdlWindowPointToScreen(event.button.x, event.button.y, x, y) && HoldClick(x, y, false))
        inputCame = true;
      break;
    }
    case SDL_TEXTINPUT: {
      if (Watching()) break;
      const char* text = event.text.text;
      char32_t code;
      while (const int length = DecodeUtf8(text, &code)) {
        text += length;
        // Characters the code page lacks are dropped; the game could not show them.
        const std::uint8_t character = UnicodeToCp437(code);
        if (character != 0 && HoldChar(character)) {
          inputCame = true;
          NoteSdlGameKey();
        }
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
  // The repaint after a resize is no typical frame.
  const bool repaint = resized;
  if (resized) {
    pacer.ForgetCosts(now);
    resized = false;
  }
  if (!pacer.Changed(now)) {
    if (reshow) ReshowSdlFrame();
    reshow = false;
    return;
  }
  if (!pacer.Due(now, deadline)) return;
  ScreenRect rects[kFrameRectSlots];
  bool whole = false;
  const int count = pacer.TakeFrame(frame, now, rects, whole);
  if (whole) {
    ShowSdlFrame(frame);
  } else if (count > 0) {
    ShowSdlFrame(frame, rects, count);
  } else if (reshow) {
    ReshowSdlFrame();
  }
  reshow = false;
  const std::int64_t done = SdlNowUs();
  pacer.NoteShown(now, done, !repaint && count > 0);
  if (count == 0) return;
  if (stats.firstFrameUs == 0) stats.firstFrameUs = done;
  ++stats.framesShown;
  stats.totalFrameUs += done - now;
  if (done - now > stats.slowestFrameUs) stats.slowestFrameUs = done - now;
}

// Shows frames and looks after the window meanwhile.
void SdlHost::SleepUntil(std::int64_t timeUs) {
  pacer.NoteDelay(SdlNowUs());
  steered = false;
  for (;;) {
    PollAll();
    if (steered || SdlNowUs() >= timeUs) return;
    ShowIfDue(timeUs);
    const std::int64_t now = SdlNowUs();
    if (now >= timeUs) return;
    // A change not shown yet wakes the wait when the next frame is due, so
    // that it reaches the window within a refresh.
    std::int64_t wake = timeUs;
    const std::int64_t frameDue = pacer.NextFrameDueUs();
    if (pacer.DrawnSince() && frameDue > now && frameDue < wake) wake = frameDue;
    // Keys wait in the queue until the delay ends anyway. Waking some tens of
    // microseconds late costs nothing: tone changes carry their own time,
    // and the next delay runs from this one's deadline, not from the wake.
    const std::int64_t sleep = wake - now;
    std::this_thread::sleep_for(
        std::chrono::microseconds(sleep < kLongestSleepUs ? sleep : kLongestSleepUs));
  }
}

// Nothing sounds and nothing waits to be delivered: the picture due is shown,
// then the host sleeps until the next one, or until the player does
// something. The looks that fell due meanwhile run when it wakes.
void SdlHost::SleepQuietly(std::int64_t timeUs) {
  steered = false;
  inputCame = false;
  for (;;) {
    PollAll(true);
    if (steered || inputCame) return;
    std::int64_t now = SdlNowUs();
    if (pacer.QuietDue(now)) {
      ShowIfDue(kNoDeadline);
      now = SdlNowUs();
    }
    // Long silent, the audio thread sleeps too.
    RestSdlSpeakerIfSilent(now);
    const std::int64_t wake = std::max(timeUs, pacer.QuietWakeUs(now));
    if (now >= wake) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>((wake - now + 999) / 1000))) Handle(event);
    if (SdlNowUs() >= wake) {
      PollAll(true);
      return;
    }
  }
}

// While a record is watched the player's keys steer the watch alone.
void SdlHost::HandleWatchKey(SDL_Keycode key) {
  if (key == SDLK_ESCAPE) EndWatch();
  if (key == SDLK_SPACE) {
    Faster();
    steered = true;
  }
}

// Polling loops have no deadline to go by; the frame rate limits them.
// A loop that also delays (the cursor blink) gets its frames there, in
// whatever phase they fall; showing here would always catch the same phase.
void SdlHost::ShowPolledFrame() {
  if (pacer.PollShows(SdlNowUs())) ShowIfDue(kNoDeadline);
}

bool SdlHost::AwaitEvents(std::int64_t realUs) {
  ShowIfDue(kNoDeadline);
  const std::int64_t now = SdlNowUs();
  if (now >= realUs) return false;
  const int timeoutMs = pacer.EventWaitTimeoutMs(now, realUs);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs)) Handle(event);
  PollAll(true);
  return true;
}

}  // namespace

void ConfigureSdlHost(const SdlHostSettings& chosen) {
  settings = chosen;
  host.SetWatch(settings.watch);
}

Host& SdlHostInstance() {
  return host;
}

void ShutdownSdlHost() {
  StopSdlSpeech();
  CloseSdlSpeaker();
  DestroySdlWindow();
  SDL_Quit();
}

SdlFrameStats SdlHostFrameStats() {
  return host.stats;
}
