#include "pc/hershey_font.h"

namespace {

constexpr int kOrigin = 'R';

bool IsLineBreak(unsigned char ch) {
  return ch == '\n' || ch == '\r';
}

// Reads the next coordinate letter, stepping over the line breaks of wrapped
// glyphs. False at the end of the data.
bool NextLetter(const unsigned char* data, std::size_t size, std::size_t& pos, unsigned char& out) {
  while (pos < size && IsLineBreak(data[pos])) ++pos;
  if (pos >= size || data[pos] == 0) return false;
  out = data[pos++];
  return true;
}

// The 3-column vertex count, blanks allowed on the left. -1 when malformed.
int ReadCount(const unsigned char* field) {
  int value = 0;
  bool digits = false;
  for (int i = 0; i < 3; ++i) {
    const unsigned char ch = field[i];
    if (ch == ' ' && !digits) continue;
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
    digits = true;
  }
  return digits ? value : -1;
}

// Some glyphs in the distributed files carry empty bounds although they have
// strokes (the triplex 'J' reads "JJ"): they would print on top of the next
// letter. Such a glyph gets the extent of its strokes plus the bearing its
// neighbours have.
constexpr int kRepairBearing = 2;

void RepairBounds(const StrokeFontTable& table, StrokeGlyph& glyph) {
  if (glyph.right > glyph.left || glyph.pointCount == 0) return;
  int lo = table.point[glyph.firstPoint].x;
  int hi = lo;
  for (int i = 1; i < glyph.pointCount; ++i) {
    const int x = table.point[glyph.firstPoint + i].x;
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  glyph.left = static_cast<std::int8_t>(lo - kRepairBearing);
  glyph.right = static_cast<std::int8_t>(hi + kRepairBearing);
}

}  // namespace

int ParseHersheyFont(const unsigned char* data, std::size_t size, StrokeFontTable& table) {
  table.glyphCount = 0;
  table.pointCount = 0;
  std::size_t pos = 0;
  while (table.glyphCount < kMaxStrokeGlyphs) {
    while (pos < size && IsLineBreak(data[pos])) ++pos;
    if (pos + 8 > size || data[pos] == 0) break;
    const int pairs = ReadCount(data + pos + 5);
    pos += 8;
    if (pairs < 1) break;
    unsigned char a = 0;
    unsigned char b = 0;
    if (!NextLetter(data, size, pos, a) || !NextLetter(data, size, pos, b)) break;
    StrokeGlyph& glyph = table.glyph[table.glyphCount];
    glyph.left = static_cast<std::int8_t>(a - kOrigin);
    glyph.right = static_cast<std::int8_t>(b - kOrigin);
    glyph.firstPoint = static_cast<std::uint16_t>(table.pointCount);
    bool penDown = false;
    bool complete = true;
    for (int i = 1; i < pairs; ++i) {
      if (!NextLetter(data, size, pos, a) || !NextLetter(data, size, pos, b) ||
          table.pointCount >= kMaxStrokePoints) {
        complete = false;
        break;
      }
      if (a == ' ' && b == 'R') {
        penDown = false;
        continue;
      }
      table.point[table.pointCount++] = {static_cast<std::int8_t>(a - kOrigin),
                                         static_cast<std::int8_t>(b - kOrigin), penDown};
      penDown = true;
    }
    if (!complete) {
      table.pointCount = glyph.firstPoint;
      break;
    }
    glyph.pointCount = static_cast<std::uint16_t>(table.pointCount - glyph.firstPoint);
    RepairBounds(table, glyph);
    ++table.glyphCount;
  }
  return table.glyphCount;
}
