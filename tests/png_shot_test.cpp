#include "host/scripted/png_shot.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "cycle/new_game.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/render.h"
#include "support.h"

namespace {

png_byte row[kScreenWidth * 3];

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
  const bool fits = png_get_image_width(png, info) == kScreenWidth &&
                    png_get_image_height(png, info) == kScreenHeight &&
                    png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
                    png_get_bit_depth(png, info) == 8;
  for (int y = 0; fits && y < kScreenHeight; ++y) {
    png_read_row(png, row, nullptr);
    for (int x = 0; x < kScreenWidth; ++x) {
      out[y * kScreenWidth + x] =
          std::uint32_t{row[3 * x]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x + 2];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return fits;
}

std::vector<std::uint32_t> ReadPng(const std::string& path) {
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight);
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
    std::vector<std::uint32_t> expected(kScreenWidth * kScreenHeight);
    RenderScreen(expected.data(), shot.nowUs);
    EXPECT_TRUE(ReadPng(path) == expected) << shot.name;
  }
  gConsole.reading = false;
}

TEST_F(PngShotTest, ReportsAPathThatCannotBeWritten) {
  EXPECT_FALSE(SaveScreenPng("no-such-directory/shot.png", 0));
  const std::uint8_t pixel[4] = {};
  EXPECT_FALSE(SavePng("no-such-directory/picture.png", pixel, 1, 1, 4));
}

// Pictures of any size, with or without alpha, read back byte for byte.
TEST_F(PngShotTest, SavesPicturesOfAnySize) {
  const struct Case { int width, height, channels; } cases[] = {{3, 2, 4}, {5, 7, 3}, {1, 1, 4}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * c.channels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::filesystem::create_directories("screenshots");
    const std::string path = "screenshots/png_picture.png";
    ASSERT_TRUE(SavePng(path.c_str(), pixels.data(), c.width, c.height, c.channels));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(static_cast<int>(image.width), c.width);
    EXPECT_EQ(static_cast<int>(image.height), c.height);
    EXPECT_EQ(PNG_IMAGE_PIXEL_CHANNELS(image.format), static_cast<unsigned>(c.channels));
    image.format = c.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
    EXPECT_TRUE(read == pixels) << c.width << "x" << c.height << "x" << c.channels;
  }
}

}  // namespace
