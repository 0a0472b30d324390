// The translation of SDL's keys and text into the old PC's keys.
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
  SDL_Keycode key;
  std::uint16_t mod;
  bool translated;
  std::uint8_t character;
  std::uint8_t scanCode;
};

const KeyCase kKeyCases[] = {
    {SDLK_RETURN, KMOD_NONE, true, 13, 0},
    {SDLK_KP_ENTER, KMOD_NUM, true, 13, 0},
    {SDLK_ESCAPE, KMOD_NONE, true, 27, 0},
    {SDLK_BACKSPACE, KMOD_NONE, true, 8, 0},
    {SDLK_TAB, KMOD_NONE, true, 9, 0},
    {SDLK_TAB, KMOD_LSHIFT, true, 0, 15},
    {SDLK_UP, KMOD_NONE, true, 0, 72},
    {SDLK_DOWN, KMOD_NUM, true, 0, 80},
    {SDLK_LEFT, KMOD_NONE, true, 0, 75},
    {SDLK_RIGHT, KMOD_LSHIFT, true, 0, 77},
    {SDLK_HOME, KMOD_NONE, true, 0, 71},
    {SDLK_END, KMOD_NONE, true, 0, 79},
    {SDLK_PAGEUP, KMOD_NONE, true, 0, 73},
    {SDLK_PAGEDOWN, KMOD_NONE, true, 0, 81},
    {SDLK_INSERT, KMOD_NONE, true, 0, 82},
    {SDLK_DELETE, KMOD_NONE, true, 0, 83},
    {SDLK_F1, KMOD_NONE, true, 0, 59},
    {SDLK_F5, KMOD_NONE, true, 0, 63},
    {SDLK_F10, KMOD_NONE, true, 0, 68},
    // The keypad steers while NumLock is off...
    {SDLK_KP_8, KMOD_NONE, true, 0, 72},
    {SDLK_KP_2, KMOD_NONE, true, 0, 80},
    {SDLK_KP_4, KMOD_NONE, true, 0, 75},
    {SDLK_KP_6, KMOD_NONE, true, 0, 77},
    {SDLK_KP_7, KMOD_NONE, true, 0, 71},
    {SDLK_KP_1, KMOD_NONE, true, 0, 79},
    {SDLK_KP_9, KMOD_NONE, true, 0, 73},
    {SDLK_KP_3, KMOD_NONE, true, 0, 81},
    {SDLK_KP_0, KMOD_NONE, true, 0, 82},
    {SDLK_KP_PERIOD, KMOD_NONE, true, 0, 83},
    // ...and types digits, which come as text, while it is on.
    {SDLK_KP_8, KMOD_NUM, false, 0, 0},
    {SDLK_KP_PERIOD, KMOD_NUM, false, 0, 0},
    // Keys with text arrive through text input only.
    {SDLK_a, KMOD_NONE, false, 0, 0},
    {SDLK_y, KMOD_LSHIFT, false, 0, 0},
    {SDLK_SPACE, KMOD_NONE, false, 0, 0},
    {SDLK_1, KMOD_NONE, false, 0, 0},
    // Keys the old keyboard gave no code for, and the window's own key.
    {SDLK_KP_5, KMOD_NONE, false, 0, 0},
    {SDLK_F11, KMOD_NONE, false, 0, 0},
    {SDLK_F12, KMOD_NONE, false, 0, 0},
    {SDLK_LSHIFT, KMOD_LSHIFT, false, 0, 0},
};

TEST(SdlKeysTest, TranslatesKeysWithoutTextToPcCodes) {
  for (const KeyCase& c : kKeyCases) {
    const TranslatedKey key = TranslateSdlKey(c.key, c.mod);
    const bool translated =
        key.action == KeyAction::kCharacter || key.action == KeyAction::kScanCode;
    ASSERT_EQ(translated, c.translated) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    if (!c.translated) continue;
    EXPECT_EQ(key.action == KeyAction::kCharacter ? key.code : 0, c.character)
        << SDL_GetKeyName(c.key);
    EXPECT_EQ(key.action == KeyAction::kScanCode ? key.code : 0, c.scanCode)
        << SDL_GetKeyName(c.key);
  }
}

TEST(SdlKeysTest, TheWindowTakesF11AltEnterAndF12) {
  // What the window keeps for itself, before any key reaches the game's
  // queue. (F11 and F12 have no PC code either: see kKeyCases.)
  const struct {
    SDL_Keycode key;
    std::uint16_t mod;
    bool fullscreen;
    bool mute;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, true, false},      {SDLK_F11, KMOD_LSHIFT, true, false},
      {SDLK_RETURN, KMOD_LALT, true, false},   {SDLK_RETURN, KMOD_RALT, true, false},
      {SDLK_KP_ENTER, KMOD_LALT, true, false}, {SDLK_RETURN, KMOD_NONE, false, false},
      {SDLK_RETURN, KMOD_LCTRL, false, false}, {SDLK_F10, KMOD_NONE, false, false},
      {SDLK_a, KMOD_LALT, false, false},       {SDLK_F12, KMOD_NONE, false, true},
      {SDLK_F12, KMOD_LCTRL, false, true},     {SDLK_m, KMOD_NONE, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " " + std::to_string(c.mod));
    const KeyAction action = TranslateSdlKey(c.key, c.mod).action;
    EXPECT_EQ(action == KeyAction::kFullscreen, c.fullscreen);
    EXPECT_EQ(action == KeyAction::kMute, c.mute);
  }
}

}  // namespace
