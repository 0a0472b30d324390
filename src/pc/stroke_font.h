// The stroked triplex font (Hershey Roman triplex), embedded in the binary.
#pragma once

#include <cstdint>

#include "pc/dirty_region.h"

// Draws text with one-pixel strokes in the given colour, the top of its
// capitals at y and its left edge at x. Size 1..10; size 2 is the game's.
// Plots without marking the screen changed; returns the rectangle its strokes
// lie in (empty when nothing was drawn), for the caller to mark.
ScreenRect DrawStrokeText(int x, int y, const char* text, int size, std::uint8_t color);

// The width in pixels that DrawStrokeText would advance over.
int StrokeTextWidth(const char* text, int size);

// The number of printable ASCII glyphs found in the embedded font (95 when whole).
int StrokeFontGlyphCount();
