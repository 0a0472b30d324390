// What the window shows, as true-colour pixels: the graphics screen, or the
// text console drawn with the console font.
#pragma once

#include <cstdint>

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// The 80 x 25 console is 640 x 400 pixels, centred in the frame.
constexpr int kConsoleTop = 40;
// The text cursor blinks on for the first half of each period.
constexpr std::int64_t kCursorBlinkPeriodUs = 500000;

// Fills rgb (kFrameWidth * kFrameHeight pixels, 0xRRGGBB, row by row) with the
// current screen. nowUs drives the blinking text cursor while a line is read.
void RenderScreen(std::uint32_t* rgb, std::int64_t nowUs);
