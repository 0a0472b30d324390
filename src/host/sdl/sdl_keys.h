// How SDL's key presses and text input become the old PC's keys.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/host_key.h"

// What a key press in the window is: a PC key for the game (Enter, Esc,
// Backspace, Tab, the cursor block, F1..F10 and the keypad's navigation keys
// while NumLock is off), the window's own F11 or Alt+Enter (full screen) and
// F12 with any modifier (the speaker off and on; the old keyboard's F11 and
// F12 came after its time, and no screen of the game reads them), or
// nothing: keys whose character comes as text input (letters, digits, the
// keypad with NumLock on), so no key arrives twice, and keys the old keyboard
// had no code for.
TranslatedKey TranslateSdlKey(SDL_Keycode key, std::uint16_t mod);
