// Screenshots of the current screen as PNG files, for people and for failing tests.
#pragma once

#include <cstdint>

// Writes what RenderScreen shows at nowUs to path. False when the file cannot
// be written.
bool SaveScreenPng(const char* path, std::int64_t nowUs);
