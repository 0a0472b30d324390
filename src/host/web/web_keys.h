// How the page's key presses become the old PC's keys. The browser names each
// key (KeyboardEvent.key): the character it types ("a", "A", "7", " "), or a
// name such as "ArrowUp" or "Enter".
#pragma once

#include <cstdint>

#include "host/host_key.h"

// The modifiers held with the key.
constexpr unsigned kWebShift = 1;
constexpr unsigned kWebCtrl = 2;
constexpr unsigned kWebAlt = 4;
constexpr unsigned kWebMeta = 8;

// key is KeyboardEvent.key in UTF-8. Capitals come as the browser types them
// (Shift and Caps Lock already applied), as the desktop's text input does.
// Keys with Ctrl, Alt or Meta stay the browser's, except Ctrl+Alt, which
// types the third character of a key on some keyboards (AltGr).
// kNone: not the game's, the browser keeps it (shortcuts, F5, F12); the page
// has no mute key of its own (its "Sound on" button does that).
TranslatedKey TranslateWebKey(const char* key, unsigned modifiers);
