#include "host/frame_pacer.h"

#include <cstring>

#include "pc/console.h"
#include "pc/dirty_region.h"
#include "pc/graphics.h"

namespace {

// Each rectangle is converted here first and compared with what the host's
// frame holds: the cursor's outline blinks every 12 ms, but a frame a refresh
// catches it mostly in the same colour as the one before.
std::uint32_t scratch[kScreenWidth * kScreenHeight];

std::int64_t PhaseAt(std::int64_t nowUs) {
  return gConsole.reading ? TextCursorPhase(nowUs) : -1;
}

bool SamePixels(const std::uint32_t* a, const std::uint32_t* b, const ScreenRect& r) {
  const std::size_t rowBytes = static_cast<std::size_t>(r.x1 - r.x0) * sizeof(std::uint32_t);
  for (int y = r.y0; y < r.y1; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + r.x0;
    if (std::memcmp(a + at, b + at, rowBytes) != 0) return false;
  }
  return true;
}

void CopyPixels(std::uint32_t* to, const std::uint32_t* from, const ScreenRect& r) {
  const std::size_t rowBytes = static_cast<std::size_t>(r.x1 - r.x0) * sizeof(std::uint32_t);
  for (int y = r.y0; y < r.y1; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + r.x0;
    std::memcpy(to + at, from + at, rowBytes);
  }
}

}  // namespace

void FramePacer::Restart() {
  *this = FramePacer();
}

bool FramePacer::Changed(std::int64_t nowUs) const {
  return !shownOnce || gScreenVersion != shownVersion || PhaseAt(nowUs) != shownPhase;
}

bool FramePacer::DrawnSince() const {
  return gScreenVersion != shownVersion;
}

std::int64_t FramePacer::FrameIntervalUs() const {
  const std::int64_t share = kFrameBudgetShare * typicalCostUs;
  return share > kFrameIntervalUs ? share : kFrameIntervalUs;
}

std::int64_t FramePacer::QuietFrameIntervalUs() const {
  const std::int64_t usual = FrameIntervalUs();
  return usual > kQuietFrameIntervalUs ? usual : kQuietFrameIntervalUs;
}

bool FramePacer::QuietDue(std::int64_t nowUs) const {
  return Changed(nowUs) && nowUs - lastShownUs >= QuietFrameIntervalUs();
}

std::int64_t FramePacer::QuietWakeUs(std::int64_t nowUs) const {
  const std::int64_t due = lastShownUs + QuietFrameIntervalUs();
  return due > nowUs ? due : nowUs + QuietFrameIntervalUs();
}

bool FramePacer::Due(std::int64_t nowUs, std::int64_t deadlineUs) const {
  if (!Changed(nowUs)) return false;
  if (deadlineUs == kNoDeadline) return true;
  const std::int64_t sinceLast = nowUs - lastShownUs;
  if (sinceLast < FrameIntervalUs()) return false;
  // Where frames are slow (no graphics card) a delay seldom has room for one;
  // the cursor's red phase and a pass message must still be seen, so a small
  // lag is accepted, and after a while any lag.
  return deadlineUs - nowUs + kAllowedLagUs >= showCostUs || sinceLast >= kLongestUnshownUs;
}

int FramePacer::TakeFrame(std::uint32_t* frame, std::int64_t nowUs,
                          ScreenRect (&rects)[kFrameRectSlots], bool& whole) {
  const std::int64_t phase = PhaseAt(nowUs);
  whole = !shownOnce;
  ScreenRect taken[kFrameRectSlots];
  const int count = TakeFrameRects(taken, phase != shownPhase, whole);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const ScreenRect r = ClipToScreen(taken[i]);
    if (IsEmptyRect(r)) continue;
    if (whole) {
      RenderScreenRect(frame, r, nowUs);
      rects[kept++] = r;
      continue;
    }
    RenderScreenRect(scratch, r, nowUs);
    if (SamePixels(scratch, frame, r)) continue;
    CopyPixels(frame, scratch, r);
    rects[kept++] = r;
  }
  shownVersion = gScreenVersion;
  shownPhase = phase;
  shownOnce = true;
  return kept;
}

void FramePacer::NoteShown(std::int64_t startUs, std::int64_t doneUs, bool typical) {
  lastShownUs = doneUs;
  if (!typical) return;
  const std::int64_t cost = doneUs - startUs;
  typicalCostUs = typicalCostUs == 0 ? cost : typicalCostUs + (cost - typicalCostUs) / 4;
  showCostUs = cost > showCostUs ? cost : showCostUs - (showCostUs - cost) / 2;
}

void FramePacer::ForgetCosts(std::int64_t nowUs) {
  typicalCostUs = 0;
  showCostUs = 0;
  lastShownUs = nowUs - FrameIntervalUs();
}

bool FramePacer::PollShows(std::int64_t nowUs) const {
  if (nowUs - lastDelayUs < FrameIntervalUs()) return false;
  return nowUs - lastShownUs >= FrameIntervalUs();
}

int FramePacer::KeyWaitTimeoutMs(std::int64_t nowUs) const {
  if (!gConsole.reading) return kKeyWaitTimeoutMs;
  return static_cast<int>((NextTextCursorTurnUs(nowUs) - nowUs) / 1000) + 1;
}

int FramePacer::EventWaitTimeoutMs(std::int64_t nowUs, std::int64_t untilUs) const {
  const int timeoutMs = KeyWaitTimeoutMs(nowUs);
  if (untilUs != kNoDeadline && (untilUs - nowUs + 999) / 1000 < timeoutMs)
    return static_cast<int>((untilUs - nowUs + 999) / 1000);
  return timeoutMs;
}
