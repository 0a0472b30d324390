// The playing screen: the raised cells, the discs with their tunes, the side
// panels and the two counters.
#pragma once

#include <cstdint>

void DrawBoard();
// Sets cell (x, y) to the side's value, draws the disc and plays its tune.
void PutPiece(bool isHuman, std::int16_t x, std::int16_t y);
void DrawSidePanels();
void ShowScore();
