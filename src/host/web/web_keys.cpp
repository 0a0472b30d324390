#include "host/web/web_keys.h"

#include <cstring>

#include "pc/cp437.h"
#include "pc/keyboard.h"

namespace {

struct NamedKey {
  const char* name;
  std::uint8_t character;
  std::uint8_t scanCode;
};

// Keys the PC read the same whatever the shift state, as the desktop maps
// them. The keypad's navigation keys come under these names too while
// NumLock is off, and as digits while it is on. F1..F10 stay the browser's:
// no screen of the game reads them, and a player expects F5 to reload.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", kKeyEnter, 0},       {"Escape", kKeyEsc, 0},      {"Backspace", kKeyBackspace, 0},
    {"ArrowUp", 0, kScanUp},       {"ArrowDown", 0, kScanDown}, {"ArrowLeft", 0, kScanLeft},
    {"ArrowRight", 0, kScanRight}, {"Home", 0, kScanHome},      {"End", 0, kScanEnd},
    {"PageUp", 0, kScanPgUp},      {"PageDown", 0, kScanPgDn},  {"Insert", 0, kScanInsert},
    {"Delete", 0, kScanDelete},
};

// The one character that key holds, or 0 when it holds more or less than one
// (a name such as "Shift", or nothing).
char32_t SingleCharacter(const char* key) {
  char32_t code = 0;
  const int length = DecodeUtf8(key, &code);
  return length > 0 && key[length] == 0 ? code : 0;
}

}  // namespace

TranslatedKey TranslateWebKey(const char* key, unsigned modifiers) {
  const bool alt = (modifiers & kWebAlt) != 0;
  const bool ctrl = (modifiers & kWebCtrl) != 0;
  if (std::strcmp(key, "F11") == 0) return {KeyAction::kFullscreen, 0};
  if (alt && !ctrl && std::strcmp(key, "Enter") == 0) return {KeyAction::kFullscreen, 0};
  const bool altGr = alt && ctrl;
  if ((modifiers & kWebMeta) != 0 || ((alt || ctrl) && !altGr)) return {KeyAction::kNone, 0};
  if (std::strcmp(key, "Tab") == 0) {
    if ((modifiers & kWebShift) != 0) return {KeyAction::kScanCode, kScanShiftTab};
    return {KeyAction::kCharacter, kKeyTab};
  }
  for (const NamedKey& named : kNamedKeys) {
    if (std::strcmp(named.name, key) != 0) continue;
    if (named.character != 0) return {KeyAction::kCharacter, named.character};
    return {KeyAction::kScanCode, named.scanCode};
  }
  // Characters the code page lacks are dropped; the game could not show them.
  const std::uint8_t character = UnicodeToCp437(SingleCharacter(key));
  if (character != 0) return {KeyAction::kCharacter, character};
  return {KeyAction::kNone, 0};
}
