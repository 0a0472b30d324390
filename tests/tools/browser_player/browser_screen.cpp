// The window player's screen, read from the page's canvas instead of an X
// window: the canvas holds the game's 640 x 480 pixels whatever the page's
// scale, so a shot needs no scaling back, and a point of the game is named to
// the driver in the game's own pixels.
#include <cstdint>
#include <cstdio>
#include <string>

#include "page_link.h"
#include "x_screen.h"

namespace {

std::string shotPath;

}  // namespace

XScreen::~XScreen() = default;

// The window is the page; the shot comes through a file the driver writes.
bool XScreen::Open(unsigned long /*window*/) {
  const std::string answer = AskPage({"shot-file"});
  if (!AnswerOk(answer) || answer.size() < 4) return false;
  shotPath = answer.substr(3);
  return true;
}

bool XScreen::Grab(Shot& shot) {
  if (!AnswerOk(AskPage({"shot"}))) return false;
  std::FILE* file = std::fopen(shotPath.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint8_t rgba[kShotWidth * 4];
  bool whole = true;
  for (int y = 0; y < kShotHeight && whole; ++y) {
    whole = std::fread(rgba, 1, sizeof rgba, file) == sizeof rgba;
    for (int x = 0; x < kShotWidth && whole; ++x) {
      const std::uint8_t* p = rgba + x * 4;
      shot.rgb[y * kShotWidth + x] =
          (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  std::fclose(file);
  return whole;
}

// Points go to the driver in the game's pixels; it finds them on the page.
bool XScreen::RootPoint(int x, int y, int& rootX, int& rootY) {
  rootX = x;
  rootY = y;
  return true;
}

bool XScreen::Size(int& width, int& height) {
  const std::string answer = AskPage({"size"});
  return AnswerOk(answer) && std::sscanf(answer.c_str(), "ok %d %d", &width, &height) == 2;
}

bool XScreen::SavePpm(const Shot& shot, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", kShotWidth, kShotHeight);
  for (const std::uint32_t pixel : shot.rgb) {
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(pixel >> 16),
                                 static_cast<std::uint8_t>(pixel >> 8),
                                 static_cast<std::uint8_t>(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  return std::fclose(file) == 0;
}
