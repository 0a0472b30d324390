#include "host/png_shot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/render.h"
#include "support.h"

namespace {

png_byte row[kFrameWidth * 3];

// Reads an 8-bit RGB PNG of the frame's size into out. libpng reports errors
// by longjmp, so nothing here owns anything that needs destroying.
bool ReadRows(std::FILE* file, std::uint32_t* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const bool fits = png_get_image_width(png, info) == kFrameWidth &&
                    png_get_image_height(png, info) == kFrameHeight &&
                    png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                    png_get_bit_depth(png, info) == 8;
  for (int y = 0; fits && y < kFrameHeight; ++y) {
    png_read_row(png, row, nullptr);
    for (int x = 0; x < kFrameWidth; ++x) {
      out[y * kFrameWidth + x] =
          std::uint32_t{row[3 * x]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x + 2];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return fits;
}

std::vector<std::uint32_t> ReadPng(const std::string& path) {
  std::vector<std::uint32_t> pixels(kFrameWidth * kFrameHeight);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  const bool read = ReadRows(file, pixels.data());
  std::fclose(file);
  return read ? pixels : std::vector<std::uint32_t>();
}

using PngShotTest = GameTest;

TEST_F(PngShotTest, SavesWhatTheScreenShows) {
  ASSERT_TRUE(NewGame());
  struct Shot {
    const char* name;
    std::int64_t nowUs;
  } shots[] = {{"png_graphics", 0}, {"png_console", 0}, {"png_console_cursor_off", 300000}};
  for (const Shot& shot : shots) {
    if (std::string(shot.name) == "png_console") {
      CloseGraphics();
      SetConsoleColor(kLightRed);
      MoveConsoleCursor(35, 5);
      WriteConsole("Top ten's");
      gConsole.reading = true;
    }
    const std::string path = SaveScreenshot(shot.name, shot.nowUs);
    ASSERT_FALSE(path.empty()) << shot.name;
    std::vector<std::uint32_t> expected(kFrameWidth * kFrameHeight);
    RenderScreen(expected.data(), shot.nowUs);
    EXPECT_TRUE(ReadPng(path) == expected) << shot.name;
  }
  gConsole.reading = false;
}

TEST_F(PngShotTest, ReportsAPathThatCannotBeWritten) {
  EXPECT_FALSE(SaveScreenPng("no-such-directory/shot.png", 0));
}

}  // namespace
