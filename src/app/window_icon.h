// The window's own icon, for task bars and window switchers: drawn at build
// time by the game's own code (packaging/make_art.cpp, the same picture as the
// 48-pixel menu icon) and carried in the program (cmake/Embed.cmake).
#pragma once

#include <cstddef>

constexpr int kWindowIconSize = 48;
// kWindowIconSize x kWindowIconSize pixels, RGBA, row by row.
extern const unsigned char kWindowIconData[];
extern const std::size_t kWindowIconDataSize;
