#include "host/scripted/png_shot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "pc/render.h"

namespace {

std::uint32_t frame[kScreenWidth * kScreenHeight];
std::uint8_t frameBytes[kScreenWidth * kScreenHeight * 3];

// libpng reports errors by longjmp; nothing here needs unwinding, so the
// setjmp in WritePng only has to close the file.
bool WritePng(std::FILE* file, const std::uint8_t* pixels, int width, int height, int channels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + y * width * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool SavePng(const char* path, const std::uint8_t* pixels, int width, int height, int channels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = WritePng(file, pixels, width, height, channels);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool SaveScreenPng(const char* path, std::int64_t nowUs) {
  RenderScreen(frame, nowUs);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    frameBytes[3 * i] = static_cast<std::uint8_t>(frame[i] >> 16);
    frameBytes[3 * i + 1] = static_cast<std::uint8_t>(frame[i] >> 8);
    frameBytes[3 * i + 2] = static_cast<std::uint8_t>(frame[i]);
  }
  return SavePng(path, frameBytes, kScreenWidth, kScreenHeight, 3);
}
