// The playing screen: the raised cells, the discs with their tunes, the side
// panels and the two counters.
#pragma once

#include <cstdint>

void DrawBoard();
// The raised face of cell (x, y) as DrawBoard draws it, edges included.
struct CellFace {
  int left;
  int top;
  int right;
  int bottom;
};
CellFace CellFaceOf(int x, int y);
// The cell whose face holds screen pixel (px, py): false on the gaps between
// faces and anywhere off the board.
bool CellAtPixel(int px, int py, std::int16_t& x, std::int16_t& y);
// The cell whose pitch holds screen pixel (px, py), for a finger's tap: the
// face and half the gaps around it, so every point of the board counts for
// the nearest face. False off the board and its outer half gaps.
bool CellWithinPitch(int px, int py, std::int16_t& x, std::int16_t& y);
// Sets cell (x, y) to the side's value, draws the disc and plays its tune.
void PutPiece(bool isHuman, std::int16_t x, std::int16_t y);
void DrawSidePanels();
void ShowScore();
