#include "screen_view.h"

#include <cstring>

#include "pc/console_font.h"
#include "pc/graphics.h"
#include "pc/render.h"
#include "pc/stroke_font.h"

namespace {

constexpr std::uint32_t kRgbBlack = 0x000000;
constexpr std::uint32_t kRgbBlue = 0x0000AA;
constexpr std::uint32_t kRgbLightCyan = 0x55FFFF;
constexpr std::uint32_t kRgbLightRed = 0xFF5555;

// The box read inside each disc: 12 x 12 pixels round the disc's centre,
// inside the cell's face, clear of its outline and of the disc's circle.
constexpr int kDiscBox = 12;

// The message area that the computer's turn wipes.
constexpr int kMessageX1 = 195, kMessageY1 = 19, kMessageX2 = 470, kMessageY2 = 45;

// A cell from the colours inside its disc box: a disc is its side's colour
// interleaved with black, a bare face is solid blue.
std::uint8_t ReadCell(const Shot& shot, int x, int y, bool& known) {
  const int left = 125 + 42 * x - kDiscBox / 2;
  const int top = 41 + 32 * y - kDiscBox / 2;
  int cyan = 0, red = 0, blue = 0, black = 0;
  for (int py = top; py < top + kDiscBox; ++py) {
    for (int px = left; px < left + kDiscBox; ++px) {
      switch (shot.At(px, py)) {
        case kRgbLightCyan:
          ++cyan;
          break;
        case kRgbLightRed:
          ++red;
          break;
        case kRgbBlue:
          ++blue;
          break;
        case kRgbBlack:
          ++black;
          break;
        default:
          known = false;
          return kEmpty;
      }
    }
  }
  constexpr int kAll = kDiscBox * kDiscBox;
  // The interleave pattern lights every other pixel pair: half of the box.
  if (cyan == kAll / 2 && black == kAll / 2) return kHuman;
  if (red == kAll / 2 && black == kAll / 2) return kComputer;
  if (blue == kAll) return kEmpty;
  known = false;
  return kEmpty;
}

// The game's font draws the text into a scratch framebuffer; the screen must
// match it pixel for pixel inside the area.
bool AreaMatchesRendering(const Shot& shot, int x1, int y1, int x2, int y2, int textX, int textY,
                          const char* text) {
  for (int y = y1; y <= y2; ++y) std::memset(&gGraphics.pixel[y][x1], kBlack, x2 - x1 + 1);
  if (text != nullptr) DrawStrokeText(textX, textY, text, 2, kWhite);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (shot.At(x, y) != kPalette[gGraphics.pixel[y][x] & 15]) return false;
    }
  }
  return true;
}

}  // namespace

bool ReadBoard(const Shot& shot, Board& board) {
  board.fill(kEmpty);
  bool known = true;
  for (int x = 1; x <= 8 && known; ++x) {
    for (int y = 1; y <= 8 && known; ++y) board[CellIndex(x, y)] = ReadCell(shot, x, y, known);
  }
  return known;
}

int FindCursor(const Shot& shot, int& x, int& y) {
  int found = 0;
  for (int cx = 1; cx <= 8; ++cx) {
    for (int cy = 1; cy <= 8; ++cy) {
      // The middle of the top edge of the cell's face outline.
      if (shot.At(125 + 42 * cx, 28 + 32 * cy) == kRgbLightRed) {
        ++found;
        x = cx;
        y = cy;
      }
    }
  }
  return found;
}

bool AreaShowsText(const Shot& shot, int x1, int y1, int x2, int y2, int textX, int textY,
                   const char* text) {
  return AreaMatchesRendering(shot, x1, y1, x2, y2, textX, textY, text);
}

Message ReadMessage(const Shot& shot) {
  struct Known {
    Message message;
    int x, y;
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {Message::kNone, 0, 0, nullptr},
      {Message::kYouPass, 200, 20, "You pass !! Now my turn !"},
      {Message::kIPass, 200, 20, "I pass !! Now your turn !"},
      {Message::kGameComplete, 230, 20, "Game complete"},
  };
  for (const Known& known : kKnown) {
    if (AreaMatchesRendering(shot, kMessageX1, kMessageY1, kMessageX2, kMessageY2, known.x, known.y,
                             known.text))
      return known.message;
  }
  return Message::kOther;
}

const char* MessageName(Message message) {
  switch (message) {
    case Message::kNone:
      return "no message";
    case Message::kYouPass:
      return "\"You pass !! Now my turn !\"";
    case Message::kIPass:
      return "\"I pass !! Now your turn !\"";
    case Message::kGameComplete:
      return "\"Game complete\"";
    case Message::kOther:
      return "an unknown picture in the message area";
  }
  return "?";
}

bool CountersShow(const Shot& shot, int human, int computer) {
  const std::string left = std::to_string(human);
  const std::string right = std::to_string(computer);
  return AreaMatchesRendering(shot, 27, 14, 54, 37, 29, 16, left.c_str()) &&
         AreaMatchesRendering(shot, 537, 14, 564, 37, 539, 16, right.c_str());
}

void PutText(ConsoleGrid& grid, int column, int row, const std::string& text, std::uint8_t color) {
  for (const char ch : text) {
    if (column >= 1 && column <= kConsoleColumns && row >= 1 && row <= kConsoleRows)
      grid.cell[row - 1][column - 1] = {static_cast<std::uint8_t>(ch), color};
    ++column;
  }
}

bool ConsoleShows(const Shot& shot, const ConsoleGrid& grid, int skipColumn, int skipRow) {
  // Above and below the console the frame is black.
  for (int y = 0; y < kShotHeight; ++y) {
    if (y >= kConsoleTop && y < kConsoleTop + kConsoleRows * kConsoleGlyphHeight) continue;
    for (int x = 0; x < kShotWidth; ++x) {
      if (shot.At(x, y) != kRgbBlack) return false;
    }
  }
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column) {
      if (column + 1 == skipColumn && row + 1 == skipRow) continue;
      const ConsoleCell& cell = grid.cell[row][column];
      const std::uint8_t* glyph = ConsoleGlyph(cell.character);
      const std::uint32_t ink = kPalette[cell.color & 15];
      for (int gy = 0; gy < kConsoleGlyphHeight; ++gy) {
        const unsigned bits = glyph != nullptr ? glyph[gy] : 0u;
        for (int gx = 0; gx < kConsoleGlyphWidth; ++gx) {
          const std::uint32_t want = (bits & (0x80u >> gx)) != 0 ? ink : kRgbBlack;
          const int px = column * kConsoleGlyphWidth + gx;
          const int py = kConsoleTop + row * kConsoleGlyphHeight + gy;
          if (shot.At(px, py) != want) return false;
        }
      }
    }
  }
  return true;
}

std::string ReadConsoleText(const Shot& shot) {
  std::string text;
  for (int row = 0; row < kConsoleRows; ++row) {
    std::string line;
    for (int column = 0; column < kConsoleColumns; ++column) {
      std::uint8_t bits[kConsoleGlyphHeight];
      bool blank = true;
      for (int gy = 0; gy < kConsoleGlyphHeight; ++gy) {
        bits[gy] = 0;
        for (int gx = 0; gx < kConsoleGlyphWidth; ++gx) {
          const int px = column * kConsoleGlyphWidth + gx;
          const int py = kConsoleTop + row * kConsoleGlyphHeight + gy;
          if (shot.At(px, py) != kRgbBlack) bits[gy] |= 0x80u >> gx;
        }
        if (bits[gy] != 0) blank = false;
      }
      char seen = '?';
      if (blank) {
        seen = ' ';
      } else {
        for (int ch = 33; ch < 127; ++ch) {
          const std::uint8_t* glyph = ConsoleGlyph(static_cast<std::uint8_t>(ch));
          if (glyph != nullptr && std::memcmp(glyph, bits, sizeof bits) == 0) {
            seen = static_cast<char>(ch);
            break;
          }
        }
      }
      line += seen;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

std::string GridText(const ConsoleGrid& grid) {
  std::string text;
  for (const auto& row : grid.cell) {
    std::string line;
    for (const ConsoleCell& cell : row) {
      const std::uint8_t ch = cell.character;
      line += ch == 0 ? ' ' : (ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}
