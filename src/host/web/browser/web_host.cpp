#include "host/web/browser/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "host/frame_pacer.h"
#include "host/real_time_host.h"
#include "host/watch.h"
#include "host/web/browser/page_bridge.h"
#include "host/web/browser/web_storage.h"
#include "host/web/page_controls.h"
#include "host/web/page_offers.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/render.h"
#include "pc/speaker.h"

namespace {

// Browser timers keep whole milliseconds, and often 4 of them at least; a
// shorter rest is spun. Oversleeping costs nothing lasting: the delays keep
// their running deadline, and the sound its timeline.
constexpr std::int64_t kShortestSleepUs = 1'000;
// The page must get its events and paint even while the game computes or
// spins: it gets a turn at least this often.
constexpr std::int64_t kLongestBusyUs = 16'000;
std::int64_t RealNow() {
  return static_cast<std::int64_t>(emscripten_get_now() * 1000);
}

class WebHost : public RealTimeHost {
 public:
  bool OpenWindow() override { return true; }
  void FileWritten(const char* path) override;
  // The game in words, for the page's screen reader structure (page_words.js).
  void Say(const char* text, WordsKind kind) override { JsSay(text, static_cast<int>(kind)); }
  void CellWords(int column, int row, const char* text, bool cursor) override {
    JsCellWords(column, row, text, cursor ? 1 : 0);
  }

  void Restart(Watch* watched);
  void ShowOffers();
  [[noreturn]] void EndWatch() override;

  PageOffers offers;
  // Asked by the page's controls while a record plays back.
  bool stopAsked = false;
  bool fasterAsked = false;

 protected:
  std::int64_t RealNowUs() override { return RealNow(); }
  void SleepUntil(std::int64_t realUs) override;
  void SleepQuietly(std::int64_t realUs) override;
  void TakeEvents() override { OfferControls(); }
  bool AwaitEvents(std::int64_t realUs) override;
  void PollEvents() override;
  void ShowPolledFrame() override;
  void PlayTone(std::uint16_t hz, std::int64_t realUs, std::int64_t timeUs) override;
  bool HoldForSpeaker() override;

 private:
  void ShowIfDue(std::int64_t deadline);
  void OfferControls();
  void Yield();
  // The player's Faster and Stop, asked between the game's steps; true
  // when the pace changed.
  bool SteerWatch();

  FramePacer pacer;
  int offered = -1;
  std::int64_t lastYieldUs = 0;
  PageControls controlsShown = PageControls::kNone;
  // A watch's last "Game complete", kept so that the watch ends on that
  // board rather than on the table of a record's blank names.
  bool finalKept = false;
  bool finalFresh = false;  // taken at this "Game complete" already
};

WebHost host;
WebHostSettings settings;
std::uint32_t frame[kScreenWidth * kScreenHeight];
// The same frame as the canvas takes it: red, green, blue, opacity.
std::uint8_t canvasPixels[kScreenWidth * kScreenHeight * 4];
std::uint32_t finalFrame[kScreenWidth * kScreenHeight];

// Converts a rectangle of the frame into the canvas's pixels.
void ConvertRect(const ScreenRect& r) {
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const std::uint32_t rgb = frame[y * kScreenWidth + x];
      std::uint8_t* out = canvasPixels + (y * kScreenWidth + x) * 4;
      out[0] = static_cast<std::uint8_t>(rgb >> 16);
      out[1] = static_cast<std::uint8_t>(rgb >> 8);
      out[2] = static_cast<std::uint8_t>(rgb);
      out[3] = 255;
    }
  }
}

// Shows the screen when the frame policy says so: only the rectangles whose
// pixels look different are put to the canvas.
void WebHost::ShowIfDue(std::int64_t deadline) {
  const std::int64_t now = RealNowUs();
  if (!pacer.Due(now, deadline)) return;
  ScreenRect rects[kFrameRectSlots];
  bool whole = false;
  const int count = pacer.TakeFrame(frame, now, rects, whole);
  for (int i = 0; i < count; ++i) {
    const ScreenRect& r = rects[i];
    ConvertRect(r);
    JsShowFrame(canvasPixels, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  }
  pacer.NoteShown(now, RealNowUs(), !whole && count > 0);
}

// A fresh program's screen, shown whole before the program draws: the page
// paints its canvas for the first time and the code that converts frames
// warms up now rather than in the middle of the opening's tunes, where the
// delay would put the sound out of step.
void WebHost::Restart(Watch* watched) {
  SetWatch(watched);
  finalKept = false;
  finalFresh = false;
  stopAsked = false;
  fasterAsked = false;
  offers.Start(Watching() ? PageRun::kWatching : PageRun::kPlaying);
  pacer.Restart();
  const std::int64_t now = RealNowUs();
  ScreenRect rects[kFrameRectSlots];
  bool whole = false;
  pacer.TakeFrame(frame, now, rects, whole);
  ConvertRect({0, 0, kScreenWidth, kScreenHeight});
  JsShowFirst(canvasPixels);
  controlsShown = PageControls::kNone;
  OfferControls();
  lastYieldUs = RealNowUs();
  pacer.NoteShown(now, lastYieldUs, false);
  // A record's time is shown from the moment its first picture is.
  if (Watching()) StartWatch();
}

void WebHost::ShowOffers() {
  const int now = offers.Offers() | offers.Flow() |
                  (gScreenMode == ScreenMode::kGraphics ? kFlowBoard : kFlowNothing);
  if (now == offered) return;
  offered = now;
  JsShowOffers(now, Watching() ? Pace() : 0);
}

// The watch ends where it stands: the page's controls for what comes next.
void WebHost::EndWatch() {
  // The last picture stays: what the frame policy held back is shown now.
  for (int i = 0; i < 3; ++i) {
    ShowIfDue(kNoDeadline);
    JsSleep(20);
  }
  // Gone on past its last "Game complete" (a whole run's record goes on to
  // the table and the question): that board again, the last the game showed.
  if (finalKept && offers.PastGameComplete()) {
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) frame[i] = finalFrame[i];
    ConvertRect({0, 0, kScreenWidth, kScreenHeight});
    JsShowFrame(canvasPixels, 0, 0, kScreenWidth, kScreenHeight);
  }
  offers.End();
  JsShowControls(static_cast<int>(PageControls::kNone));
  ShowOffers();
  for (;;) JsWatchEnded();
}

// The player's Faster and Stop, asked between the game's steps.
bool WebHost::SteerWatch() {
  if (!Watching()) return false;
  if (stopAsked) EndWatch();
  if (!fasterAsked) return false;
  fasterAsked = false;
  Faster();
  offered = -1;
  ShowOffers();
  return true;
}

// The page's controls for a player without a keyboard follow what the game
// waits for; the page hears of a change only.
void WebHost::OfferControls() {
  const PageControls wanted = offers.Controls(WantedPageControls());
  const bool complete = Watching() && offers.GameComplete();
  if (complete && !finalFresh) RenderScreen(finalFrame, RealNowUs());
  finalKept = finalKept || complete;
  finalFresh = complete;
  ShowOffers();
  if (wanted == controlsShown) return;
  controlsShown = wanted;
  JsShowControls(static_cast<int>(wanted));
}

// A turn for the page without waiting: its events, its painting.
void WebHost::Yield() {
  JsYield();
  lastYieldUs = RealNowUs();
  SteerWatch();
}

// Until realUs, or until the player changed a watch's pace.
void WebHost::SleepUntil(std::int64_t timeUs) {
  pacer.NoteDelay(RealNowUs());
  OfferControls();
  for (;;) {
    if (RealNowUs() >= timeUs) break;
    ShowIfDue(timeUs);
    const std::int64_t remaining = timeUs - RealNowUs();
    if (remaining >= kShortestSleepUs) {
      if (Watching()) {
        JsWaitForEvent(static_cast<int>(remaining / 1000));
      } else {
        JsSleep(static_cast<int>(remaining / 1000));
      }
      lastYieldUs = RealNowUs();
    } else if (RealNowUs() - lastYieldUs >= kLongestBusyUs) {
      Yield();
    }
    if (SteerWatch()) return;
  }
  // A run of delays already past their time (the game catching up) still
  // lets the page have its turn now and then.
  if (RealNowUs() - lastYieldUs >= kLongestBusyUs) Yield();
}

// Nothing sounds and nothing waits to be delivered: the picture due is put,
// then the page sleeps until the next one, or until the player does
// something (page.wake: a key, a tap, a control, a watch's steering). The
// looks that fell due meanwhile run when it wakes.
void WebHost::SleepQuietly(std::int64_t timeUs) {
  OfferControls();
  std::int64_t now = RealNowUs();
  if (pacer.QuietDue(now)) {
    ShowIfDue(kNoDeadline);
    now = RealNowUs();
  }
  const std::int64_t wake = std::max(timeUs, pacer.QuietWakeUs(now));
  if (now < wake) JsWaitForEvent(static_cast<int>((wake - now + 999) / 1000));
  lastYieldUs = RealNowUs();
  SteerWatch();
}

// The speaker starts at the program's first sound, the screen so far shown
// first (the driver then starts the timeline, or the watch's time, anew).
bool WebHost::HoldForSpeaker() {
  if (JsSpeakerReady()) return false;
  ShowIfDue(kNoDeadline);
  JsWaitForSpeaker();
  lastYieldUs = RealNowUs();
  return true;
}

void WebHost::PlayTone(std::uint16_t hz, std::int64_t realUs, std::int64_t timeUs) {
  JsSetTone(hz, TimerHz(hz), static_cast<double>(realUs), static_cast<double>(timeUs));
}

// The table is written: into the browser's storage with it, so that a reload
// or a closed tab from now on keeps it.
void WebHost::FileWritten(const char* /*path*/) {
  StoreFileIfChanged();
}

// Keys and clicks come in as the page receives them; the page needs its turn
// to receive them, though, when the game polls without delays.
void WebHost::PollEvents() {
  OfferControls();
  if (RealNowUs() - lastYieldUs >= kLongestBusyUs) Yield();
}

void WebHost::ShowPolledFrame() {
  if (pacer.PollShows(RealNowUs())) ShowIfDue(kNoDeadline);
}

bool WebHost::AwaitEvents(std::int64_t realUs) {
  ShowIfDue(kNoDeadline);
  const std::int64_t now = RealNowUs();
  if (now >= realUs) return false;
  const int timeoutMs = pacer.EventWaitTimeoutMs(now, realUs);
  JsWaitForEvent(timeoutMs);
  lastYieldUs = RealNowUs();
  SteerWatch();
  return true;
}

}  // namespace

// The watch's controls on the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void WebWatchFaster() {
  host.fasterAsked = true;
}

EMSCRIPTEN_KEEPALIVE void WebWatchStop() {
  host.stopAsked = true;
}

}  // extern "C"

void ConfigureWebHost(const WebHostSettings& chosen) {
  settings = chosen;
  ConfigureStoredFile(settings.storedFilePath, settings.storedFileMaxBytes,
                      settings.storedFileEntryBytes);
}

Host& WebHostInstance() {
  return host;
}

bool WaitForPlay() {
  // Before the first run, and between runs, the page offers what it has.
  if (host.offers.Run() != PageRun::kEnded) host.offers.Start(PageRun::kWaiting);
  host.ShowOffers();
  // No table from the browser's storage while a record is open to watch: a
  // watch reads none of it. A player who plays instead gets it then.
  if (!host.offers.RecordIsOpen()) PutStoredFile();
  if (JsWaitForPlay() == 1) return true;
  PutStoredFile();
  return false;
}

bool HoldWebKey(const TranslatedKey& key) {
  return host.HoldKey(key);
}

void HoldWebClick(int x, int y, bool byFinger) {
  host.HoldClick(x, y, byFinger);
}

void StartProgramScreen(Watch* watch) {
  host.Restart(watch);
}

void ShowProgramEnd(int status, const char* text) {
  host.offers.End();
  JsShowControls(static_cast<int>(PageControls::kNone));
  host.ShowOffers();
  JsProgramEnded(status, text);
}

void ShowRecordOpen(bool open) {
  host.offers.RecordOpen(open);
  host.ShowOffers();
}

void ShowWatchEnd() {
  host.EndWatch();
}
