// Pictures of the game for the desktop: the menu icon (the board) and the
// screenshot for software centres, both drawn by the game's own code on the
// scripted host.
#pragma once

#include <cstdint>
#include <vector>

class ScriptedHost;

struct Picture {
  int width = 0;
  int height = 0;
  int channels = 4;                  // 3: RGB, 4: RGBA
  std::vector<std::uint8_t> pixels;  // row by row
};

struct PixelRect {
  int left;
  int top;
  int width;
  int height;
};

// Starts the program on host and plays the first few moves of a game, both
// sides through the game's own operations, leaving the board on the screen.
// False when the graphics screen cannot be opened.
bool DrawArtScene(ScriptedHost* host);

// The whole 640 x 480 screen, each game pixel as factor x factor pixels (RGB).
Picture CaptureScreen(int factor);

// The board on the graphics screen with a black margin: everything drawn below
// the side panels.
PixelRect BoardArea();

// The board scaled down to size x size (RGBA); the margins that make it
// square are transparent.
Picture IconOfBoard(int size);

// Scales an RGB(A) picture to width x height, each new pixel the average of
// the area it covers, in linear light so that thin lines fade as they should.
Picture ScaleArea(const Picture& source, int width, int height);

bool SavePicture(const char* path, const Picture& picture);
