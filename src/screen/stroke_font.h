// The stroked triplex font (Hershey Roman triplex), embedded in the binary.
#pragma once

#include <cstdint>

// Draws text with one-pixel strokes, its left-top corner at (x, y).
void DrawStrokeText(int x, int y, const char* text, int size, std::uint8_t color);

// The width in pixels that DrawStrokeText would advance over.
int StrokeTextWidth(const char* text, int size);
