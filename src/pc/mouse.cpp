#include "pc/mouse.h"

#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/input_clock.h"

namespace {

struct Click {
  std::int16_t x;
  std::int16_t y;
  bool byFinger;
};

// A few clicks: the game takes the first and stops listening, which drops the rest.
constexpr int kQueueSize = 8;
Click queue[kQueueSize];
int head = 0;
int count = 0;
bool listening = false;

}  // namespace

void ListenForClicks() {
  listening = true;
}

void StopListening() {
  listening = false;
  DropClicks();
}

bool ListeningForClicks() {
  return listening;
}

bool PushClick(int x, int y, bool byFinger) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return false;
  const bool kept = listening && count < kQueueSize;
  if (kept) {
    queue[(head + count) % kQueueSize] = {static_cast<std::int16_t>(x),
                                          static_cast<std::int16_t>(y), byFinger};
    ++count;
  }
  // Noted kept or not: a record holds what the player did.
  NoteInputTaken(byFinger ? InputKind::kTap : InputKind::kClick, 0, x, y, kept);
  return kept;
}

bool ClickQueued() {
  return count > 0;
}

bool TakeClick(std::int16_t& x, std::int16_t& y) {
  bool byFinger = false;
  return TakeClick(x, y, byFinger);
}

bool TakeClick(std::int16_t& x, std::int16_t& y, bool& byFinger) {
  if (count == 0) return false;
  x = queue[head].x;
  y = queue[head].y;
  byFinger = queue[head].byFinger;
  head = (head + 1) % kQueueSize;
  --count;
  return true;
}

void DropClicks() {
  head = 0;
  count = 0;
}
