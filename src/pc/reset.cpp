#include "pc/reset.h"

#include <cstring>

#include "pc/console.h"
#include "pc/dirty_region.h"
#include "pc/graphics.h"
#include "pc/input_clock.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/speaker.h"

void ResetPc() {
  std::memset(&gGraphics, 0, sizeof gGraphics);
  gScreenMode = ScreenMode::kText;
  gConsole.color = kDefaultTextColor;
  gConsole.reading = false;
  ClearConsole();
  // Whatever a host kept of the old screen is stale.
  ClearDirtyRegion();
  MarkDirtyScreen();
  ClearKeyQueue();
  SetInputWait(InputWait::kNone);
  StopListening();
  ResetTimeline();
  ResetInputClock();
}
