// The graphics screen's drawing operations, as the game uses them, on the
// framebuffer of pc/framebuffer.h.
#pragma once

#include <cstdint>

#include "pc/framebuffer.h"

bool OpenGraphics();
// Back to the text screen, which is empty afterwards (pc/console.cpp, which
// clears it).
void CloseGraphics();
void SetDrawColor(int color);
void SetFillPattern(int pattern, int color);
void DrawRectangle(int x1, int y1, int x2, int y2);
void FillBar(int x1, int y1, int x2, int y2);
void DrawBar3D(int x1, int y1, int x2, int y2, int depth, bool top);
void DrawCircle(int x, int y, int radius);
void FloodFillArea(int x, int y, int borderColor);
void SetTextFont(int font, int direction, int size);
void DrawText(int x, int y, const char* text);

// The colour the current fill pattern gives pixel (x, y).
std::uint8_t FillPixelColor(int x, int y);
// Plots one pixel in the given colour; clipped to the screen.
void PutPixel(int x, int y, std::uint8_t color);
void DrawLine(int x1, int y1, int x2, int y2);
// A one-pixel line in the given colour, both ends included; clipped to the screen.
void PlotLine(int x1, int y1, int x2, int y2, std::uint8_t color);
