// How SDL's key presses and text input become the old PC's keys.
#pragma once

#include <SDL.h>

#include <cstdint>

// A PC key: a character, or (character 0) an extended key by its scan code.
struct PcKey {
  std::uint8_t character;
  std::uint8_t scanCode;
};

// The PC key for a key press that brings no text of its own: Enter, Esc,
// Backspace, Tab, the cursor block, F1..F10 and the keypad's navigation keys
// while NumLock is off. False for keys whose character comes as text input
// (letters, digits, the keypad with NumLock on), so no key arrives twice, and
// for keys the old keyboard had no code for.
bool TranslateSdlKey(SDL_Keycode key, std::uint16_t mod, PcKey* out);

// F11 and Alt+Enter switch the window to full screen and back; the game never
// sees them.
bool IsFullscreenToggle(SDL_Keycode key, std::uint16_t mod);

// F12, with any modifier, switches the speaker off and on; the game never
// sees it (the old keyboard's F11 and F12 came after its time, and no screen
// of the game reads them).
bool IsMuteToggle(SDL_Keycode key);
