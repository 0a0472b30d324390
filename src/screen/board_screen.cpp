#include "screen/board_screen.h"

#include <cmath>
#include <cstdio>

#include "pc/graphics.h"
#include "pc/speaker.h"
#include "state/game_state.h"
#include "state/random.h"
#include "words/game_words.h"

namespace {

int Nearest(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

void DrawBoard() {
  const int size = gState.boardSize;
  gState.boardOriginX = static_cast<std::int16_t>(320 - ((gState.cellWidth + 3) * size) / 2);
  gState.boardOriginY = static_cast<std::int16_t>(180 - ((gState.cellHeight + 1) * size) / 2);
  gState.cellWidth = static_cast<std::uint8_t>(gState.cellWidth + 2);
  gState.cellHeight = static_cast<std::uint8_t>(gState.cellHeight + 2);
  gState.boardOriginX = static_cast<std::int16_t>(gState.boardOriginX + 2);
  gState.boardOriginY = static_cast<std::int16_t>(gState.boardOriginY + 4);
  SetFillPattern(kSolidFill, kBlue);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      const CellFace face = CellFaceOf(x, y);
      SetDrawColor(kLightGrey);
      DrawBar3D(face.left, face.top, face.right, face.bottom, 4, true);
      SetDrawColor(kWhite);
      DrawRectangle(face.left, face.top, face.right, face.bottom);
    }
  }
}

CellFace CellFaceOf(int x, int y) {
  return {gState.boardOriginX + (x - 1) * gState.cellWidth,
          gState.boardOriginY + (y - 1) * gState.cellHeight,
          gState.boardOriginX + x * gState.cellWidth - 9,
          gState.boardOriginY + y * gState.cellHeight - 6};
}

bool CellAtPixel(int px, int py, std::int16_t& x, std::int16_t& y) {
  for (int cx = 1; cx <= gState.boardSize; ++cx) {
    for (int cy = 1; cy <= gState.boardSize; ++cy) {
      const CellFace face = CellFaceOf(cx, cy);
      if (px < face.left || px > face.right || py < face.top || py > face.bottom) continue;
      x = static_cast<std::int16_t>(cx);
      y = static_cast<std::int16_t>(cy);
      return true;
    }
  }
  return false;
}

bool CellWithinPitch(int px, int py, std::int16_t& x, std::int16_t& y) {
  const CellFace first = CellFaceOf(1, 1);
  const int gapX = gState.cellWidth - (first.right - first.left + 1);
  const int gapY = gState.cellHeight - (first.bottom - first.top + 1);
  const int fromLeft = px - gState.boardOriginX + gapX / 2;
  const int fromTop = py - gState.boardOriginY + gapY / 2;
  if (fromLeft < 0 || fromTop < 0) return false;
  const int cx = fromLeft / gState.cellWidth + 1;
  const int cy = fromTop / gState.cellHeight + 1;
  if (cx > gState.boardSize || cy > gState.boardSize) return false;
  x = static_cast<std::int16_t>(cx);
  y = static_cast<std::int16_t>(cy);
  return true;
}

void PutPiece(bool isHuman, std::int16_t x, std::int16_t y) {
  const std::uint8_t before = gState.board[CellIndex(x, y)];
  if (isHuman) {
    SetFillPattern(kInterleaveFill, kLightCyan);
    gState.board[CellIndex(x, y)] = kHuman;
  } else {
    SetFillPattern(kInterleaveFill, kLightRed);
    gState.board[CellIndex(x, y)] = kComputer;
  }
  WordsDiscPut(isHuman, x, y, before);
  // The circle takes the current drawing colour, white between operations;
  // the fill below stops only at white.
  const int cx = gState.boardOriginX + Nearest(gState.cellWidth * (x - 0.6));
  const int cy = gState.boardOriginY + Nearest(gState.cellHeight * (y - 0.6));
  DrawCircle(cx, cy, gState.cellWidth / 3);
  FloodFillArea(gState.boardOriginX + Nearest(gState.cellWidth * (x - 0.5)),
                gState.boardOriginY + Nearest(gState.cellHeight * (y - 0.5)), kWhite);
  const unsigned t = NextRandom(15) + 1u;
  for (int i = 0; i < 5; ++i) {
    ToneOn(static_cast<std::uint16_t>(x * t * 32));
    DelayMs(8);
    ToneOn(static_cast<std::uint16_t>(y * t * 256));
    DelayMs(8);
  }
  ToneOff();
  DelayMs(30);
}

void DrawSidePanels() {
  SetDrawColor(kLightGrey);
  DrawRectangle(20, 11, 107, 41);
  DrawRectangle(529, 11, 616, 41);
  SetDrawColor(kWhite);
  DrawRectangle(70, 15, gState.cellWidth + 60, gState.cellHeight + 5);
  DrawRectangle(580, 15, gState.cellWidth + 570, gState.cellHeight + 5);
  SetFillPattern(kInterleaveFill, kLightCyan);
  FloodFillArea(71, 16, kWhite);
  SetFillPattern(kInterleaveFill, kLightRed);
  FloodFillArea(581, 16, kWhite);
  SetTextFont(kTriplexFont, kHorizontal, 2);
  DrawText(59, 14, ":");
  DrawText(569, 14, ":");
}

void ShowScore() {
  CountDiscs();
  SetFillPattern(kSolidFill, kBlack);
  FillBar(27, 14, 54, 37);
  FillBar(537, 14, 564, 37);
  SetDrawColor(kWhite);
  char number[8];
  std::snprintf(number, sizeof number, "%d", gState.humanCount);
  DrawText(29, 16, number);
  std::snprintf(number, sizeof number, "%d", gState.computerCount);
  DrawText(539, 16, number);
  WordsCounters();
}
