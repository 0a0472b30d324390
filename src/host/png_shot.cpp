#include "host/png_shot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "screen/render.h"

namespace {

std::uint32_t frame[kFrameWidth * kFrameHeight];
png_byte rowBytes[kFrameWidth * 3];

// libpng reports errors by longjmp; nothing here needs unwinding, so the
// setjmp in WritePng only has to close the file.
bool WritePng(std::FILE* file) {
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
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const std::uint32_t rgb = frame[y * kFrameWidth + x];
      rowBytes[3 * x] = static_cast<png_byte>(rgb >> 16);
      rowBytes[3 * x + 1] = static_cast<png_byte>(rgb >> 8);
      rowBytes[3 * x + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, rowBytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool SaveScreenPng(const char* path, std::int64_t nowUs) {
  RenderScreen(frame, nowUs);
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = WritePng(file);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
