// The window player's keys and clicks, sent to the page by the driver: keys
// by the browser's names for them, a left click as a tap of a finger, the
// other buttons and the wheel as the mouse's.
#include <cstring>
#include <string>
#include <vector>

#include "keys.h"
#include "page_link.h"

namespace {

struct KeyName {
  const char* xdotool;
  const char* browser;
};

// The player names keys as xdotool does; the page knows them as
// KeyboardEvent.key. A blank cannot be a word of a request: "Space".
constexpr KeyName kKeyNames[] = {
    {"Up", "ArrowUp"},   {"Down", "ArrowDown"}, {"Left", "ArrowLeft"}, {"Right", "ArrowRight"},
    {"Home", "Home"},    {"End", "End"},        {"Prior", "PageUp"},   {"Next", "PageDown"},
    {"Return", "Enter"}, {"Escape", "Escape"},  {"space", "Space"},    {"BackSpace", "Backspace"},
};

std::string BrowserKey(const std::string& key) {
  for (const KeyName& name : kKeyNames) {
    if (key == name.xdotool) return name.browser;
  }
  return key;
}

}  // namespace

bool SendKeys(unsigned long /*window*/, const std::vector<std::string>& keys) {
  std::vector<std::string> words = {"keys"};
  for (const std::string& key : keys) words.push_back(BrowserKey(key));
  return AnswerOk(AskPage(words));
}

// The page takes each key whole, its press and its release together.
bool ReleaseKey(const std::string& /*key*/) {
  return true;
}

bool ClickAt(int x, int y, int button) {
  return AnswerOk(AskPage({"click", std::to_string(x), std::to_string(y), std::to_string(button)}));
}

bool ResizeWindow(unsigned long /*window*/, int width, int height) {
  return AnswerOk(AskPage({"resize", std::to_string(width), std::to_string(height)}));
}
