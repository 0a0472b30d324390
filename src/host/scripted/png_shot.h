// Screenshots of the current screen as PNG files, for people and for failing tests.
#pragma once

#include <cstdint>

// Writes what RenderScreen shows at nowUs to path. False when the file cannot
// be written.
bool SaveScreenPng(const char* path, std::int64_t nowUs);

// Writes width x height pixels of channels bytes each (3: RGB, 4: RGBA), row by
// row, as an 8-bit PNG. False when the file cannot be written.
bool SavePng(const char* path, const std::uint8_t* pixels, int width, int height, int channels);
