#include "pc/stroke_font.h"

#include <cstddef>

#include "pc/framebuffer.h"
#include "pc/hershey_font.h"

extern const unsigned char kStrokeFontData[];
extern const std::size_t kStrokeFontDataSize;

namespace {

// The font holds the printable ASCII characters, blank to tilde, in order.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kPrintableCount = kLastChar - kFirstChar + 1;

// The capital line of the Hershey fonts, in font units above the centre.
constexpr int kCapTop = -12;

// Font units to pixels: size x 2/7, so size 2 draws capitals 12 pixels high
// and the game's longest message fits the box its wipe clears.
constexpr int kScaleNumerator = 2;
constexpr int kScaleDenominator = 7;

StrokeFontTable table;
bool loaded = false;

void Load() {
  if (loaded) return;
  ParseHersheyFont(kStrokeFontData, kStrokeFontDataSize, table);
  loaded = true;
}

const StrokeGlyph* GlyphFor(char ch) {
  const int code = static_cast<unsigned char>(ch);
  if (code < kFirstChar || code > kLastChar) return nullptr;
  const int index = code - kFirstChar;
  return index < table.glyphCount ? &table.glyph[index] : nullptr;
}

int ClampSize(int size) {
  return size < 1 ? 1 : (size > 10 ? 10 : size);
}

// Font units to the nearest pixel, halves rounded up, the same way for every
// point of a text so strokes that meet in the font meet on the screen.
int ToPixels(int units, int size) {
  const int twice = 2 * units * size * kScaleNumerator + kScaleDenominator;
  const int divisor = 2 * kScaleDenominator;
  return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
}

int Advance(const StrokeGlyph* glyph) {
  if (glyph != nullptr) return glyph->right - glyph->left;
  const StrokeGlyph* blank = GlyphFor(' ');
  return blank != nullptr ? blank->right - blank->left : 0;
}

}  // namespace

ScreenRect DrawStrokeText(int x, int y, const char* text, int size, std::uint8_t color) {
  Load();
  size = ClampSize(size);
  // Strokes are straight, so the box of their end points holds every pixel.
  ScreenRect drawn = {0, 0, 0, 0};
  int pen = 0;  // font units from the left edge of the text
  for (const char* p = text; *p != '\0'; ++p) {
    const StrokeGlyph* glyph = GlyphFor(*p);
    if (glyph != nullptr) {
      int lastX = 0;
      int lastY = 0;
      for (int i = 0; i < glyph->pointCount; ++i) {
        const StrokePoint& point = table.point[glyph->firstPoint + i];
        const int px = x + ToPixels(pen + point.x - glyph->left, size);
        const int py = y + ToPixels(point.y - kCapTop, size);
        if (point.continuesStroke) {
          PlotLineQuietly(lastX, lastY, px, py, color);
        } else {
          PutPixelQuietly(px, py, color);
        }
        drawn = UnionRect(drawn, {px, py, px + 1, py + 1});
        lastX = px;
        lastY = py;
      }
    }
    pen += Advance(glyph);
  }
  return drawn;
}

int StrokeTextWidth(const char* text, int size) {
  Load();
  int pen = 0;
  for (const char* p = text; *p != '\0'; ++p) pen += Advance(GlyphFor(*p));
  return ToPixels(pen, ClampSize(size));
}

int StrokeFontGlyphCount() {
  Load();
  return table.glyphCount < kPrintableCount ? table.glyphCount : kPrintableCount;
}
