// Reading a Hershey vector font in its .jhf text form into fixed tables.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxStrokeGlyphs = 128;
constexpr int kMaxStrokePoints = 8192;

// One vertex of a glyph, in font units relative to the glyph's centre
// (x right, y down). A point that does not continue a stroke starts one.
struct StrokePoint {
  std::int8_t x;
  std::int8_t y;
  bool continuesStroke;
};

struct StrokeGlyph {
  std::int8_t left;  // the glyph's extent: it advances right - left units
  std::int8_t right;
  std::uint16_t firstPoint;
  std::uint16_t pointCount;
};

struct StrokeFontTable {
  StrokeGlyph glyph[kMaxStrokeGlyphs];
  StrokePoint point[kMaxStrokePoints];
  int glyphCount;
  int pointCount;
};

// Parses the glyphs of a .jhf file in file order. Each glyph is a 5-column id,
// a 3-column count of coordinate pairs (the bounds pair included), then the
// pairs as letters offset from 'R', " R" lifting the pen; long glyphs may be
// wrapped onto continuation lines. Stops at a malformed or truncated glyph or
// when the tables are full. A glyph with strokes but empty bounds gets the
// extent of its strokes plus a small bearing. Returns the number of glyphs read.
int ParseHersheyFont(const unsigned char* data, std::size_t size, StrokeFontTable& table);
