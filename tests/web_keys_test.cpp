// The translation of the page's keys (KeyboardEvent.key) into the old PC's keys.
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

constexpr KeyAction kNone = KeyAction::kNone;
constexpr KeyAction kChar = KeyAction::kCharacter;
constexpr KeyAction kScan = KeyAction::kScanCode;
constexpr KeyAction kFull = KeyAction::kFullscreen;

struct KeyCase {
  const char* key;
  unsigned modifiers;
  KeyAction action;
  std::uint8_t code;
};

const KeyCase kKeyCases[] = {
    {"Enter", 0, kChar, 13},
    {"Escape", 0, kChar, 27},
    {"Backspace", 0, kChar, 8},
    {"Tab", 0, kChar, 9},
    {"Tab", kWebShift, kScan, 15},
    {"ArrowUp", 0, kScan, 72},
    {"ArrowDown", 0, kScan, 80},
    {"ArrowLeft", 0, kScan, 75},
    {"ArrowRight", kWebShift, kScan, 77},
    {"Home", 0, kScan, 71},
    {"End", 0, kScan, 79},
    {"PageUp", 0, kScan, 73},
    {"PageDown", 0, kScan, 81},
    {"Insert", 0, kScan, 82},
    {"Delete", 0, kScan, 83},
    // Characters as the browser typed them: capitals with Shift or Caps Lock.
    {"a", 0, kChar, 'a'},
    {"A", kWebShift, kChar, 'A'},
    {"A", 0, kChar, 'A'},
    {"y", 0, kChar, 'y'},
    {"n", 0, kChar, 'n'},
    {"7", 0, kChar, '7'},
    {" ", 0, kChar, ' '},
    {"~", kWebShift, kChar, '~'},
    // Letters of the console's code page beyond ASCII, in UTF-8.
    {"\xC3\xA9", 0, kChar, 0x82},          // é
    {"\xC3\x9C", kWebShift, kChar, 0x9A},  // Ü
    {"\xC3\x9F", 0, kChar, 0xE1},          // ß
    // AltGr comes as Ctrl+Alt and types.
    {"@", kWebCtrl | kWebAlt, kChar, '@'},
    // Characters the code page lacks.
    {"\xE2\x82\xAC", 0, kNone, 0},      // €
    {"\xF0\x9F\x98\x80", 0, kNone, 0},  // an emoji
    // The browser's own shortcuts stay the browser's.
    {"r", kWebCtrl, kNone, 0},
    {"c", kWebMeta, kNone, 0},
    {"ArrowLeft", kWebAlt, kNone, 0},
    {"Enter", kWebCtrl, kNone, 0},
    {"F5", 0, kNone, 0},
    {"F12", 0, kNone, 0},
    {"F1", 0, kNone, 0},
    // Keys with no code on the old keyboard, and names that are no character.
    {"Shift", kWebShift, kNone, 0},
    {"Clear", 0, kNone, 0},
    {"Unidentified", 0, kNone, 0},
    {"", 0, kNone, 0},
    {"ab", 0, kNone, 0},
    {"\xC3", 0, kNone, 0},  // a sequence cut short
    // The page's own: full screen.
    {"F11", 0, kFull, 0},
    {"F11", kWebShift, kFull, 0},
    {"Enter", kWebAlt, kFull, 0},
};

// Printed in test names, which must be the same in every run.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << "key ";
  for (const char* p = c.key; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    char part[8];
    std::snprintf(part, sizeof part, byte > 32 && byte < 127 ? "%c" : "x%02X", byte);
    *out << part;
  }
  *out << " modifiers " << c.modifiers;
}

class WebKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WebKeyTest, Translates) {
  const KeyCase& c = GetParam();
  const TranslatedKey key = TranslateWebKey(c.key, c.modifiers);
  EXPECT_EQ(key.action, c.action) << "key \"" << c.key << "\" modifiers " << c.modifiers;
  EXPECT_EQ(key.code, c.code) << "key \"" << c.key << "\" modifiers " << c.modifiers;
}

// Names from the key, its modifiers and its place, the same in every run.
std::string CaseName(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string name;
  for (const char* p = info.param.key; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    char part[8];
    std::snprintf(part, sizeof part, std::isalnum(c) != 0 ? "%c" : "x%02X", c);
    name += part;
  }
  return (name.empty() ? "Nothing" : name) + "_" + std::to_string(info.param.modifiers) + "_" +
         std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, WebKeyTest, ::testing::ValuesIn(kKeyCases), CaseName);

}  // namespace
