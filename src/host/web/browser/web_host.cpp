#include "host/web/browser/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

#include "host/frame_pacer.h"
#include "host/web/browser/page_bridge.h"
#include "host/web/browser/web_storage.h"
#include "host/web/page_controls.h"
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
// A speaker silent this long hangs no tone on a delay's precision: a delay
// may then end a little late, as the running deadline catches up with the
// next ones, so the page sleeps whole milliseconds, never spins, and wakes at
// most once a slice, the short delays of the cursor's blink taken together.
// The slice, with a millisecond of rounding and one of a timer's lateness,
// stays within kResyncUs, so the game keeps its pace.
constexpr std::int64_t kQuietAfterUs = 200'000;
constexpr std::int64_t kQuietSliceUs = 20'000;

class WebHost : public Host {
 public:
  bool OpenWindow() override { return true; }
  std::int64_t NowUs() override { return static_cast<std::int64_t>(emscripten_get_now() * 1000); }
  void WaitUntil(std::int64_t timeUs) override;
  void PumpEvents() override;
  void WaitForInput() override;
  void SetTone(std::uint16_t hz, std::int64_t atUs) override;
  void FileWritten(const char* path) override;

  void Restart();

 private:
  void ShowIfDue(std::int64_t deadline);
  void OfferControls();
  void Yield();

  FramePacer pacer;
  std::int64_t lastYieldUs = 0;
  bool sounding = false;
  std::int64_t silentSinceUs = 0;  // the timeline's time of the last tone off
  PageControls offered = PageControls::kNone;
};

WebHost host;
WebHostSettings settings;
std::uint32_t frame[kScreenWidth * kScreenHeight];
// The same frame as the canvas takes it: red, green, blue, opacity.
std::uint8_t canvasPixels[kScreenWidth * kScreenHeight * 4];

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
  const std::int64_t now = NowUs();
  if (!pacer.Due(now, deadline)) return;
  ScreenRect rects[kFrameRectSlots];
  bool whole = false;
  const int count = pacer.TakeFrame(frame, now, rects, whole);
  for (int i = 0; i < count; ++i) {
    const ScreenRect& r = rects[i];
    ConvertRect(r);
    JsShowFrame(canvasPixels, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
  }
  pacer.NoteShown(now, NowUs(), !whole && count > 0);
}

// A fresh program's screen, shown whole before the program draws: the page
// paints its canvas for the first time and the code that converts frames
// warms up now rather than in the middle of the opening's tunes, where the
// delay would put the sound out of step.
void WebHost::Restart() {
  pacer.Restart();
  const std::int64_t now = NowUs();
  ScreenRect rects[kFrameRectSlots];
  bool whole = false;
  pacer.TakeFrame(frame, now, rects, whole);
  ConvertRect({0, 0, kScreenWidth, kScreenHeight});
  JsShowFirst(canvasPixels);
  offered = PageControls::kNone;
  OfferControls();
  lastYieldUs = NowUs();
  pacer.NoteShown(now, lastYieldUs, false);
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
  const std::int64_t startUs = NowUs();
  pacer.NoteDelay(startUs);
  OfferControls();
  const bool quiet = !sounding && startUs - silentSinceUs >= kQuietAfterUs;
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

// The table is written: into the browser's storage with it, so that a reload
// or a closed tab from now on keeps it.
void WebHost::FileWritten(const char* /*path*/) {
  StoreFileIfChanged();
}

void WebHost::PumpEvents() {
  // Keys and clicks come in as the page receives them; the page needs its
  // turn to receive them, though, when the game polls without delays.
  const std::int64_t now = NowUs();
  OfferControls();
  if (now - lastYieldUs >= kLongestBusyUs) Yield();
  if (pacer.PollShows(NowUs())) ShowIfDue(kNoDeadline);
}

void WebHost::WaitForInput() {
  OfferControls();
  while (!KeyQueued() && !ClickQueued()) {
    ShowIfDue(kNoDeadline);
    JsWaitForEvent(pacer.KeyWaitTimeoutMs(NowUs()));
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
  JsShowControls(static_cast<int>(PageControls::kNone));
  JsProgramEnded(status, text);
}
