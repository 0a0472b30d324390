// Draws the desktop icon and the screenshot with the game's own code, at build
// time, so that they always show the game as it draws itself.
//
//   durix_make_art OUT-DIR SIZE...
//
// writes OUT-DIR/icons/hicolor/<SIZE>x<SIZE>/apps/durix.png for each SIZE,
// OUT-DIR/screenshot.png (the whole screen at twice its size) and
// OUT-DIR/window_icon.rgba, the window's own icon as raw RGBA pixels for the
// program to carry (see app/window_icon.h).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window_icon.h"
#include "art.h"
#include "host/scripted/scripted_host.h"

namespace {

// Guards against a mistyped size; icon themes have no fixed sizes this large.
constexpr int kLargestIcon = 1024;
// Software centres show screenshots large; the game's pixels stay sharp doubled.
constexpr int kScreenshotFactor = 2;

bool Save(const std::filesystem::path& path, const Picture& picture) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (!SavePicture(path.c_str(), picture)) {
    std::fprintf(stderr, "durix_make_art: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool SaveRaw(const std::filesystem::path& path, const Picture& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr && std::fwrite(picture.pixels.data(), 1, picture.pixels.size(),
                                                file) == picture.pixels.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) std::fprintf(stderr, "durix_make_art: cannot write %s\n", path.c_str());
  return written;
}

std::filesystem::path IconPath(const std::filesystem::path& out, long size) {
  const std::string folder = std::to_string(size) + "x" + std::to_string(size);
  return out / "icons" / "hicolor" / folder / "apps" / "durix.png";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: durix_make_art OUT-DIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::vector<long> sizes;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || size < 1 || size > kLargestIcon) {
      std::fprintf(stderr, "durix_make_art: bad icon size %s\n", argv[i]);
      return 2;
    }
    sizes.push_back(size);
  }
  ScriptedHost host;
  if (!DrawArtScene(&host)) {
    std::fprintf(stderr, "durix_make_art: the game screen could not be opened\n");
    return 1;
  }
  for (const long size : sizes) {
    if (size > kLargestCornerIcon &&
        !Save(IconPath(out, size), IconOfBoard(static_cast<int>(size))))
      return 1;
  }
  if (!Save(out / "screenshot.png", CaptureScreen(kScreenshotFactor))) return 1;
  if (!DrawCornerScene(&host)) {
    std::fprintf(stderr, "durix_make_art: the game screen could not be opened\n");
    return 1;
  }
  for (const long size : sizes) {
    if (size <= kLargestCornerIcon &&
        !Save(IconPath(out, size), IconOfCorner(static_cast<int>(size))))
      return 1;
  }
  if (!SaveRaw(out / "window_icon.rgba", IconOfCorner(kWindowIconSize))) return 1;
  return 0;
}
