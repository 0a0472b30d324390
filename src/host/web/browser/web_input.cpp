// The page's keys, clicks and taps for the old PC's keyboard queue and mouse.
// The page calls these as its events come; each is held until the game's
// timeline reaches the moment it came (host/real_time_host.h).
#include <emscripten.h>

#include "host/web/browser/web_host.h"
#include "host/web/web_keys.h"

namespace {

char keyName[64];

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
  const TranslatedKey key = TranslateWebKey(keyName, modifiers);
  if (key.action == KeyAction::kFullscreen) return 2;
  if (key.action == KeyAction::kNone) return 0;
  HoldWebKey(key);  // a full queue drops it, as the old keyboard did
  return 1;
}

// A left click or a tap at screen pixel (x, y) of the picture; finger: a
// tap of a finger. The mouse drops it unless the game listens.
EMSCRIPTEN_KEEPALIVE void WebPointerDown(int x, int y, int finger) {
  HoldWebClick(x, y, finger != 0);
}

}  // extern "C"
