#include "host/web/page_controls.h"

#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"

PageControls WantedPageControls() {
  if (gConsole.reading) return PageControls::kName;
  switch (CurrentInputWait()) {
    case InputWait::kKey:
      return PageControls::kAnswer;
    case InputWait::kKeyOrClick:
      return PageControls::kNone;
    case InputWait::kNone:
      break;
  }
  return gScreenMode == ScreenMode::kGraphics ? PageControls::kGiveUp : PageControls::kNone;
}
