// Draws the desktop icon and the screenshot with the game's own code, at build
// time, so that they always show the game as it draws itself.
//
//   durix_make_art OUT-DIR SIZE...
//   durix_make_art --web OUT-DIR
//
// writes OUT-DIR/icons/hicolor/<SIZE>x<SIZE>/apps/durix.png for each SIZE,
// OUT-DIR/screenshot.png (the whole screen at twice its size) and
// OUT-DIR/window_icon.rgba, the window's own icon as raw RGBA pixels for the
// program to carry (see app/window_icon.h); with --web, the browser page's
// icons: OUT-DIR/icon-192.png and icon-maskable-512.png (for a splash screen), and the
// picture of the game its first screen shows, OUT-DIR/board.png.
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

// A maskable icon is cut to any shape inside a circle of 80 % of its size:
// the board within the square that circle holds, on opaque black.
Picture MaskableIcon(int size) {
  const int inner = size * 56 / 100;
  const Picture board = IconOfBoard(inner);
  Picture icon;
  icon.width = size;
  icon.height = size;
  icon.channels = 4;
  icon.pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
  for (std::size_t i = 3; i < icon.pixels.size(); i += 4) icon.pixels[i] = 255;
  const int offset = (size - inner) / 2;
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const std::uint8_t* from = &board.pixels[(static_cast<std::size_t>(y) * inner + x) * 4];
      std::uint8_t* to =
          &icon.pixels[(static_cast<std::size_t>(y + offset) * size + x + offset) * 4];
      for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>(from[c] * from[3] / 255);
    }
  }
  return icon;
}

// The page's first screen shows the board and its counters: the screen down
// to just below the board (the rest is black).
constexpr int kBoardPictureHeight = 328;

Picture BoardPicture() {
  Picture picture = CaptureScreen(1);
  picture.height = kBoardPictureHeight;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  return picture;
}

bool SaveWebIcons(const std::filesystem::path& out) {
  return Save(out / "icon-192.png", IconOfBoard(192)) &&
         Save(out / "icon-maskable-512.png", MaskableIcon(512)) &&
         Save(out / "board.png", BoardPicture());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--web") {
    ScriptedHost host;
    if (!DrawArtScene(&host)) {
      std::fprintf(stderr, "durix_make_art: the game screen could not be opened\n");
      return 1;
    }
    return SaveWebIcons(argv[2]) ? 0 : 1;
  }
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
