#include "screen/cues.h"

#include <cstdint>

#include "cycle/game_state.h"
#include "cycle/random.h"
#include "screen/graphics.h"
#include "screen/keyboard.h"
#include "screen/speaker.h"

namespace {

void OutlineCursorCell() {
  const std::int16_t left =
      static_cast<std::int16_t>(gState.boardOriginX + (gState.cursorX - 1) * gState.cellWidth);
  const std::int16_t top =
      static_cast<std::int16_t>(gState.boardOriginY + (gState.cursorY - 1) * gState.cellHeight);
  const std::int16_t right =
      static_cast<std::int16_t>(gState.boardOriginX + gState.cursorX * gState.cellWidth - 9);
  const std::int16_t bottom =
      static_cast<std::int16_t>(gState.boardOriginY + gState.cursorY * gState.cellHeight - 6);
  DrawRectangle(left, top, right, bottom);
}

}  // namespace

void BlinkCursor() {
  if (KeyWaiting()) return;
  // The key test comes after the white outline, so no red is left behind.
  do {
    SetDrawColor(kLightRed);
    OutlineCursorCell();
    DelayMs(10);
    SetDrawColor(kWhite);
    OutlineCursorCell();
    DelayMs(2);
    // The value is unused; every blink advances the shared sequence by one.
    NextRandom(10);
  } while (!KeyWaiting());
}

void ClickSound() {
  ToneOn(100);
  DelayMs(1);
  ToneOff();
}

void ErrorSweep() {
  for (int i = 30; i <= 60; ++i) {
    ToneOn(static_cast<std::uint16_t>(8 * i));
    DelayMs(1);
  }
  ToneOff();
}

void PassNoise() {
  for (std::uint16_t t = 1; t <= 4000; ++t) {
    // At t = 1 this asks for 0 Hz, which the speaker ignores.
    ToneOn(static_cast<std::uint16_t>(16 * NextRandom(t)));
    DelayMs(1);
  }
  ToneOff();
}
