// The page's keys, clicks and taps into the old PC's keyboard queue and mouse,
// and the picture's place on the page. The page calls these as its events
// come; the game takes what they queued when it next looks.
#include <emscripten.h>

#include "host/letterbox.h"
#include "host/web/web_keys.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/render.h"

namespace {

char keyName[64];
Letterbox placed = FitLetterbox(kFrameWidth, kFrameHeight);

}  // namespace

extern "C" {

// Where the page writes KeyboardEvent.key, in UTF-8.
EMSCRIPTEN_KEEPALIVE char* WebKeyBuffer() {
  return keyName;
}
EMSCRIPTEN_KEEPALIVE int WebKeyBufferSize() {
  return sizeof keyName;
}

// The key in the buffer was pressed: 0 when it is not the game's (the
// browser keeps it), 1 when the game got it, 2 for the full screen switch.
EMSCRIPTEN_KEEPALIVE int WebKeyDown(unsigned modifiers) {
  const WebKey key = TranslateWebKey(keyName, modifiers);
  switch (key.action) {
    case WebKeyAction::kCharacter:
      PushCharKey(key.code);
      return 1;
    case WebKeyAction::kScanCode:
      PushScanKey(key.code);
      return 1;
    case WebKeyAction::kFullscreen:
      return 2;
    case WebKeyAction::kNone:
      break;
  }
  return 0;
}

// The page's size in device pixels: the picture's whole factor, its left and
// top edges from WebPlacedLeft and WebPlacedTop.
EMSCRIPTEN_KEEPALIVE int WebPlace(int width, int height) {
  placed = FitLetterbox(width, height);
  return placed.factor;
}
EMSCRIPTEN_KEEPALIVE int WebPlacedLeft() {
  return placed.left;
}
EMSCRIPTEN_KEEPALIVE int WebPlacedTop() {
  return placed.top;
}

// A left click or a tap at a point of the page, in device pixels. The mouse
// drops it unless the game listens.
EMSCRIPTEN_KEEPALIVE void WebPointerDown(int x, int y) {
  int screenX = 0;
  int screenY = 0;
  if (ScreenPixelAt(placed, x, y, screenX, screenY)) PushClick(screenX, screenY);
}

}  // extern "C"
