#include "host/sdl/sdl_keys.h"

#include "pc/keyboard.h"

namespace {

struct KeyEntry {
  SDL_Keycode key;
  std::uint8_t character;
  std::uint8_t scanCode;
};

// Keys the PC read the same whatever the shift state.
constexpr KeyEntry kFixedKeys[] = {
    {SDLK_RETURN, kKeyEnter, 0},   {SDLK_KP_ENTER, kKeyEnter, 0},
    {SDLK_ESCAPE, kKeyEsc, 0},     {SDLK_BACKSPACE, kKeyBackspace, 0},
    {SDLK_UP, 0, kScanUp},         {SDLK_DOWN, 0, kScanDown},
    {SDLK_LEFT, 0, kScanLeft},     {SDLK_RIGHT, 0, kScanRight},
    {SDLK_HOME, 0, kScanHome},     {SDLK_END, 0, kScanEnd},
    {SDLK_PAGEUP, 0, kScanPgUp},   {SDLK_PAGEDOWN, 0, kScanPgDn},
    {SDLK_INSERT, 0, kScanInsert}, {SDLK_DELETE, 0, kScanDelete},
    {SDLK_F1, 0, kScanF1},         {SDLK_F2, 0, kScanF1 + 1},
    {SDLK_F3, 0, kScanF1 + 2},     {SDLK_F4, 0, kScanF1 + 3},
    {SDLK_F5, 0, kScanF1 + 4},     {SDLK_F6, 0, kScanF1 + 5},
    {SDLK_F7, 0, kScanF1 + 6},     {SDLK_F8, 0, kScanF1 + 7},
    {SDLK_F9, 0, kScanF1 + 8},     {SDLK_F10, 0, kScanF1 + 9},
};

// The keypad's second meaning, in force while NumLock is off; with NumLock on
// these keys type digits, which arrive as text.
constexpr KeyEntry kKeypadKeys[] = {
    {SDLK_KP_8, 0, kScanUp},          {SDLK_KP_2, 0, kScanDown}, {SDLK_KP_4, 0, kScanLeft},
    {SDLK_KP_6, 0, kScanRight},       {SDLK_KP_7, 0, kScanHome}, {SDLK_KP_1, 0, kScanEnd},
    {SDLK_KP_9, 0, kScanPgUp},        {SDLK_KP_3, 0, kScanPgDn}, {SDLK_KP_0, 0, kScanInsert},
    {SDLK_KP_PERIOD, 0, kScanDelete},
};

bool Find(const KeyEntry* table, int size, SDL_Keycode key, TranslatedKey* out) {
  for (int i = 0; i < size; ++i) {
    if (table[i].key == key) {
      *out = table[i].character != 0 ? TranslatedKey{KeyAction::kCharacter, table[i].character}
                                     : TranslatedKey{KeyAction::kScanCode, table[i].scanCode};
      return true;
    }
  }
  return false;
}

}  // namespace

TranslatedKey TranslateSdlKey(SDL_Keycode key, std::uint16_t mod) {
  if (key == SDLK_F11) return {KeyAction::kFullscreen, 0};
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
    return {KeyAction::kFullscreen, 0};
  }
  if (key == SDLK_F12) return {KeyAction::kMute, 0};
  if (key == SDLK_TAB) {
    return (mod & KMOD_SHIFT) != 0 ? TranslatedKey{KeyAction::kScanCode, kScanShiftTab}
                                   : TranslatedKey{KeyAction::kCharacter, kKeyTab};
  }
  TranslatedKey out{KeyAction::kNone, 0};
  if (Find(kFixedKeys, sizeof kFixedKeys / sizeof kFixedKeys[0], key, &out)) return out;
  if ((mod & KMOD_NUM) != 0) return out;
  Find(kKeypadKeys, sizeof kKeypadKeys / sizeof kKeypadKeys[0], key, &out);
  return out;
}
