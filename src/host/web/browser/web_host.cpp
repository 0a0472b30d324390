#include "host/web/browser/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/web/browser/web_storage.h"
#include "host/web/page_controls.h"
#include "pc/console.h"
#include "pc/dirty_region.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/render.h"
#include "pc/speaker.h"

// The page's side of each call is in page.js.
// clang-format off
EM_JS(void, JsShowFrame, (const void* rgba, int x, int y, int width, int height),
      { Module.durixPage.showFrame(rgba, x, y, width, height); });
EM_JS(void, JsSetTone, (int hz, double atUs), { Module.durixPage.setTone(hz, atUs); });
EM_JS(int, JsSpeakerReady, (), { return Module.durixPage.speakerReady(); });
EM_ASYNC_JS(void, JsWaitForSpeaker, (), { await Module.durixPage.waitForSpeaker(); });
EM_ASYNC_JS(void, JsSleep, (int ms), { await Module.durixPage.sleep(ms); });
EM_ASYNC_JS(void, JsYield, (), { await Module.durixPage.yieldNow(); });
EM_ASYNC_JS(void, JsWaitForEvent, (int ms), { await Module.durixPage.waitForEvent(ms); });
EM_ASYNC_JS(void, JsWaitForPlay, (), { await Module.durixPage.waitForPlay(); });
EM_ASYNC_JS(void, JsShowFirst, (const void* rgba), { await Module.durixPage.showFirst(rgba); });
EM_JS(void, JsShowControls, (int controls), { Module.durixPage.showControls(controls); });
EM_JS(void, JsProgramEnded, (int status, const char* text),
      { Module.durixPage.programEnded(status, UTF8ToString(text)); });
// clang-format on

namespace {

constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();
// About one display refresh: no point in showing frames more often.
constexpr std::int64_t kFrameIntervalUs = 16'000;
// The text cursor is drawn by RenderScreen from the time; redraw at this pace
// while a line is read so it blinks.
constexpr std::int64_t kCursorPhaseUs = 125'000;
// Browser timers keep whole milliseconds, and often 4 of them at least; a
// shorter rest is spun. Oversleeping costs nothing lasting: the delays keep
// their running deadline, and the sound its timeline.
constexpr std::int64_t kShortestSleepUs = 1'000;
// The page must get its events and paint even while the game computes or
// spins: it gets a turn at least this often.
constexpr std::int64_t kLongestBusyUs = 16'000;
// A speaker silent this long hangs no tone on a delay's precision: a delay
// may then end a little late, as the running deadline catches up with the
// next ones, so the page sleeps whole milliseconds, never spins, and wakes at
// most once a slice, the short delays of the cursor's blink taken together.
// The slice, with a millisecond of rounding and one of a timer's lateness,
// stays within kResyncUs, so the game keeps its pace.
constexpr std::int64_t kQuietAfterUs = 200'000;
constexpr std::int64_t kQuietSliceUs = 20'000;
// A key wait wakes now and then anyway.
constexpr int kKeyWaitTimeoutMs = 500;

class WebHost : public Host {
 public:
  bool OpenWindow() override { return true; }
  std::int64_t NowUs() override { return static_cast<std::int64_t>(emscripten_get_now() * 1000); }
  void WaitUntil(std::int64_t timeUs) override;
  void PumpEvents() override;
  void WaitForInput() override;
  void SetTone(std::uint16_t hz, std::int64_t atUs) override;

  void Restart();

 private:
  void ShowIfDue(std::int64_t deadline);
  void OfferControls();
  void Yield();

  bool shownOnce = false;
  std::uint32_t shownVersion = 0;
  std::int64_t shownPhase = -1;
  std::int64_t lastShownUs = 0;
  std::int64_t lastDelayUs = 0;  // when the last delay ended
  std::int64_t lastYieldUs = 0;
  bool sounding = false;
  std::int64_t silentSinceUs = 0;  // the timeline's time of the last tone off
  PageControls offered = PageControls::kNone;
};

WebHost host;
WebHostSettings settings;
std::uint32_t frame[kFrameWidth * kFrameHeight];
// The same frame as the canvas takes it: red, green, blue, opacity.
std::uint8_t canvasPixels[kFrameWidth * kFrameHeight * 4];

// Converts a rectangle of the frame into the canvas's pixels; returns the part
// whose pixels changed (empty when none did). The cursor's outline is drawn
// red and white a hundred times a second, but a frame catches it in another
// colour only now and then: most rectangles need not be put at all.
ScreenRect ConvertRect(const ScreenRect& r) {
  ScreenRect changed = {r.x1, r.y1, r.x0, r.y0};  // empty until a pixel differs
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const std::uint32_t rgb = frame[y * kFrameWidth + x];
      std::uint8_t* out = canvasPixels + (y * kFrameWidth + x) * 4;
      const std::uint8_t red = static_cast<std::uint8_t>(rgb >> 16);
      const std::uint8_t green = static_cast<std::uint8_t>(rgb >> 8);
      const std::uint8_t blue = static_cast<std::uint8_t>(rgb);
      if (out[0] == red && out[1] == green && out[2] == blue && out[3] == 255) continue;
      out[0] = red;
      out[1] = green;
      out[2] = blue;
      out[3] = 255;
      if (x < changed.x0) changed.x0 = x;
      if (x >= changed.x1) changed.x1 = x + 1;
      if (y < changed.y0) changed.y0 = y;
      changed.y1 = y + 1;
    }
  }
  return changed;
}

// Shows the screen when it changed: at most once a display refresh inside
// delays, where the screen changes every few milliseconds.
void WebHost::ShowIfDue(std::int64_t deadline) {
  const std::int64_t now = NowUs();
  const std::int64_t phase = gConsole.reading ? now / kCursorPhaseUs : -1;
  const bool changed = !shownOnce || gScreenVersion != shownVersion || phase != shownPhase;
  if (!changed) return;
  if (deadline != kNoDeadline && now - lastShownUs < kFrameIntervalUs) return;
  // Only what changed is converted and shown: the rectangles the drawing
  // touched, and the text cursor's cell when its blink turned.
  ScreenRect rects[kFrameRectSlots];
  const int count = TakeFrameRects(rects, phase != shownPhase, !shownOnce);
  for (int i = 0; i < count; ++i) {
    const ScreenRect r = ClipToScreen(rects[i]);
    if (IsEmptyRect(r)) continue;
    RenderScreenRect(frame, r, now);
    const ScreenRect changed = ConvertRect(r);
    if (IsEmptyRect(changed)) continue;
    JsShowFrame(canvasPixels, changed.x0, changed.y0, changed.x1 - changed.x0,
                changed.y1 - changed.y0);
  }
  shownVersion = gScreenVersion;
  shownPhase = phase;
  shownOnce = true;
  lastShownUs = NowUs();
}

// A fresh program's screen, shown whole before the program draws: the page
// paints its canvas for the first time and the code that converts frames
// warms up now rather than in the middle of the opening's tunes, where the
// delay would put the sound out of step.
void WebHost::Restart() {
  RenderScreen(frame, NowUs());
  ConvertRect({0, 0, kFrameWidth, kFrameHeight});
  JsShowFirst(canvasPixels);
  offered = PageControls::kNone;
  OfferControls();
  ClearDirtyRegion();
  shownOnce = true;
  shownVersion = gScreenVersion;
  shownPhase = -1;
  lastShownUs = NowUs();
  lastYieldUs = lastShownUs;
}

// The page's controls for a player without a keyboard follow what the game
// waits for; the page hears of a change only.
void WebHost::OfferControls() {
  const PageControls wanted = WantedPageControls();
  if (wanted == offered) return;
  offered = wanted;
  JsShowControls(static_cast<int>(wanted));
}

// A turn for the page without waiting: its events, its painting.
void WebHost::Yield() {
  JsYield();
  lastYieldUs = NowUs();
}

void WebHost::WaitUntil(std::int64_t timeUs) {
  lastDelayUs = NowUs();
  OfferControls();
  const bool quiet = !sounding && lastDelayUs - silentSinceUs >= kQuietAfterUs;
  for (;;) {
    const std::int64_t now = NowUs();
    if (now >= timeUs) break;
    ShowIfDue(timeUs);
    const std::int64_t remaining = timeUs - NowUs();
    if (quiet) {
      const std::int64_t wakeUs = std::max(timeUs, lastYieldUs + kQuietSliceUs);
      JsSleep(static_cast<int>((wakeUs - NowUs() + 999) / 1000));
      lastYieldUs = NowUs();
    } else if (remaining >= kShortestSleepUs) {
      JsSleep(static_cast<int>(remaining / 1000));
      lastYieldUs = NowUs();
    } else if (NowUs() - lastYieldUs >= kLongestBusyUs) {
      Yield();
    }
  }
  // A run of delays already past their time (the game catching up) still
  // lets the page have its turn now and then.
  if (NowUs() - lastYieldUs >= kLongestBusyUs) Yield();
}

// The speaker starts at the program's first sound, the screen so far shown
// first. The running deadline starts anew when it is ready: the first tone
// sounds from then, and the delays count from it.
void WebHost::SetTone(std::uint16_t hz, std::int64_t atUs) {
  if (!JsSpeakerReady()) {
    ShowIfDue(kNoDeadline);
    JsWaitForSpeaker();
    lastYieldUs = NowUs();
    ResetTimeline();
    atUs = TimelineUs();
  }
  sounding = hz != 0;
  if (!sounding) silentSinceUs = atUs;
  JsSetTone(hz, static_cast<double>(atUs));
}

void WebHost::PumpEvents() {
  // Keys and clicks come in as the page receives them; the page needs its
  // turn to receive them, though, when the game polls without delays.
  const std::int64_t now = NowUs();
  OfferControls();
  if (now - lastYieldUs >= kLongestBusyUs) Yield();
  // A loop that also delays (the cursor blink) gets its frames there.
  if (now - lastDelayUs < kFrameIntervalUs) return;
  if (now - lastShownUs >= kFrameIntervalUs) ShowIfDue(kNoDeadline);
}

void WebHost::WaitForInput() {
  OfferControls();
  while (!KeyQueued() && !ClickQueued()) {
    ShowIfDue(kNoDeadline);
    // The game has written its table by the time it waits for a key.
    StoreFileIfChanged();
    int timeoutMs = kKeyWaitTimeoutMs;
    if (gConsole.reading) {
      const std::int64_t now = NowUs();
      timeoutMs = static_cast<int>((kCursorPhaseUs - now % kCursorPhaseUs) / 1000) + 1;
    }
    JsWaitForEvent(timeoutMs);
    lastYieldUs = NowUs();
  }
}

}  // namespace

void ConfigureWebHost(const WebHostSettings& chosen) {
  settings = chosen;
  ConfigureStoredFile(settings.storedFilePath, settings.storedFileMaxBytes,
                      settings.storedFileRecordBytes);
}

Host& WebHostInstance() {
  return host;
}

void WaitForPlay() {
  PutStoredFile();
  JsWaitForPlay();
}

void StartProgramScreen() {
  host.Restart();
}

void ShowProgramEnd(int status, const char* text) {
  StoreFileIfChanged();
  JsShowControls(static_cast<int>(PageControls::kNone));
  JsProgramEnded(status, text);
}
