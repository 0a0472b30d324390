#include "screen/cues.h"

#include <cstdint>

#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/speaker.h"
#include "screen/board_screen.h"
#include "state/game_state.h"
#include "state/random.h"

namespace {

void OutlineCursorCell() {
  const CellFace face = CellFaceOf(gState.cursorX, gState.cursorY);
  DrawRectangle(face.left, face.top, face.right, face.bottom);
}

}  // namespace

void BlinkCursor() {
  if (KeyWaiting() || ClickQueued()) return;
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
  } while (!KeyWaiting() && !ClickQueued());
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
